// A front end for in-process tests that takes a picture of the screen the
// first time the program asks whether a key is waiting: what a message or a
// prompt shows while it waits.
#pragma once

#include "platform/frontend.h"
#include "support/screen_diff.h"

namespace test_support {

class KeyPollCamera : public pc::Frontend {
 public:
  void poll(pc::PollKind kind) override {
    if (kind == pc::PollKind::KeyStatus && !taken_) {
      screen_ = CaptureScreen();
      taken_ = true;
    }
  }
  void delay(unsigned) override {}
  void exiting(int) override {}
  bool taken() const { return taken_; }
  const Screen& screen() const { return screen_; }

 private:
  bool taken_ = false;
  Screen screen_{};
};

}  // namespace test_support
