// Telling a prompt from the editor's loop by the polls alone: the loop
// reads port 60h and the mouse on every pass, a prompt (or a message that
// waits for a key) only the BIOS keyboard. Sequences of polls, then the
// editor itself in process, typing its prompts' keys.
#include "frontends/common/prompt_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor_main.h"
#include "editor/file_type.h"
#include "editor/paint_class.h"
#include "platform/machine.h"
#include "support/script_run.h"

namespace {

using pc::PollKind;
using pc::window::PromptWatch;

struct PollCase {
  const char* name;
  std::vector<PollKind> polls;
  std::vector<bool> open;  // after each poll
};

// Named in test output by its name, not by its bytes.
void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

class PromptWatchPolls : public ::testing::TestWithParam<PollCase> {};

TEST_P(PromptWatchPolls, OpenWhileOnlyTheKeyboardIsRead) {
  const PollCase& c = GetParam();
  ASSERT_EQ(c.polls.size(), c.open.size());
  PromptWatch watch;
  bool was_open = false;
  for (std::size_t i = 0; i < c.polls.size(); ++i) {
    const bool changed = watch.note(c.polls[i]);
    EXPECT_EQ(watch.open(), c.open[i]) << "after poll " << i;
    EXPECT_EQ(changed, watch.open() != was_open) << "after poll " << i;
    was_open = watch.open();
  }
}

constexpr PollKind P = PollKind::Port60;
constexpr PollKind M = PollKind::Mouse;
constexpr PollKind S = PollKind::KeyStatus;
constexpr PollKind R = PollKind::KeyRead;
constexpr bool Op = true;   // a prompt open
constexpr bool No = false;  // none

INSTANTIATE_TEST_SUITE_P(
    Cases, PromptWatchPolls,
    ::testing::Values(
        // Passes of the loop, one look at the keyboard each.
        PollCase{"TheLoopWithoutKeys", {P, M, S, P, M, S}, {No, No, No, No, No, No}},
        // A key that the loop reads and carries out without a prompt (E, Tab).
        PollCase{"TheLoopReadingAKey", {P, M, S, R, P, M, S}, {No, No, No, No, No, No, No}},
        // N read by the loop: its prompt looks at the keyboard at once.
        PollCase{
            "APromptAfterTheLoopReadsItsKey", {P, M, S, R, S, S, S}, {No, No, No, No, Op, Op, Op}},
        // Keys typed into the prompt keep it open; the loop closes it.
        PollCase{
            "KeysInAPromptThenTheLoop", {S, R, S, S, R, S, P, M}, {No, No, Op, Op, Op, Op, No, No}},
        // A message waits with kbhit alone.
        PollCase{"AMessageWaitingForAKey", {P, M, S, S, S, P}, {No, No, No, Op, Op, No}},
        // The mouse read alone ends it too.
        PollCase{"TheMouseEndsIt", {S, S, M, S}, {No, Op, No, No}}),
    [](const ::testing::TestParamInfo<PollCase>& p) { return p.param.name; });

// The editor in process: a front end that types the next of its keys
// whenever the program looks at the keyboard or the port with none waiting,
// and notes whether the watch saw a prompt open at that moment.
class TypingFrontend final : public pc::Frontend {
 public:
  explicit TypingFrontend(std::vector<std::uint16_t> keys) : keys_(std::move(keys)) {}

  void poll(PollKind kind) override {
    watch_.note(kind);
    if (kind != PollKind::Port60 && kind != PollKind::KeyStatus) return;
    if (pc::keys_waiting() != 0 || next_ >= keys_.size()) return;
    open_when_typed.push_back(watch_.open());
    pc::push_key(keys_[next_++]);
  }
  void delay(unsigned) override {}
  void exiting(int) override {}

  std::vector<bool> open_when_typed;

 private:
  std::vector<std::uint16_t> keys_;
  std::size_t next_ = 0;
  PromptWatch watch_;
};

TEST(PromptWatchEditor, SeesTheSizePromptsTheNamePromptAndItsMessage) {
  test_support::ScratchDir dir;  // no picture named zq9 in it
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  pc::reset_machine();
  // N, 5, Enter, 4, Enter: a new 5 x 4 canvas; Tab; L, "zq9", Enter: not
  // found, a message that waits for a key; x dismisses it; E ends.
  TypingFrontend frontend({0x316E, 0x0635, 0x1C0D, 0x0534, 0x1C0D, 0x0F09, 0x266C, 0x2C7A, 0x1071,
                           0x0A39, 0x1C0D, 0x2D78, 0x1265});
  pc::set_frontend(&frontend);
  const int status = editor::main();
  pc::set_frontend(nullptr);
  std::filesystem::current_path(back);
  EXPECT_EQ(status, 0);
  ASSERT_NE(Paint, nullptr);
  EXPECT_EQ(Paint->x, 5);
  EXPECT_EQ(Paint->y, 4);
  delete Paint;
  Paint = nullptr;
  FileType = 0;  // the Tab above selected BMP; later tests in this process start with PIC
  // N in the loop; 5, Enter, 4, Enter in the size prompts; Tab and L in the
  // loop; z, q, 9, Enter in the name prompt; x at the message; E in the loop.
  EXPECT_EQ(frontend.open_when_typed,
            (std::vector<bool>{false, true, true, true, true, false, false, true, true, true, true,
                               true, false}));
}

}  // namespace
