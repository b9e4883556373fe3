// The session's course kept as it goes, for recovery after a kill or a
// crash, and read back: the window keeps it in a file of its own
// (frontends/sdl/session_store.h), the page in the browser's storage
// (frontends/web/page_session.js); both write and read these bytes.
//
// The bytes open with a line naming the format and the program's version;
// then records, each a tag byte, its fields (little-endian) and a check
// byte: C a file's content (index, length, bytes), I an input (8 bytes), F
// a file operation, R a rest that ends a step, T a cut of the course back
// to the counts of rests, inputs and file operations it gives. A reader
// takes the records up to the first one that is incomplete or fails its
// check, and goes on from the last rest that all it took reaches.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/common/session_steps.h"

namespace frontends {

class SessionLogWriter final : public SessionSteps::Log {
 public:
  // Hands the records' bytes to `write`, first the line naming the format
  // and `version`; once `write` returns false (the bytes could not be
  // kept), nothing more is written. Inputs go with the record that follows
  // them that is not an input (or once 4 KiB of them wait): the pointer's
  // moves between two steps cost no write each. `rested` is told after
  // each rest's record: a step has ended, a moment to make the bytes last.
  SessionLogWriter(std::function<bool(std::string_view bytes)> write, const std::string& version,
                   std::function<void()> rested = {});
  bool failed() const { return failed_; }

  void cut(std::uint32_t rests, std::uint32_t inputs, std::uint32_t files) override;
  void input(const SessionSteps::SeenInput& input) override;
  void file(const pc::FileOperation& op) override;
  void content(std::uint32_t index, const std::string& bytes) override;
  void rest(const SessionSteps::Rest& rest) override;

 private:
  void record(char tag, const std::string& fields);
  static constexpr std::size_t kMostWaiting = 4096;
  std::function<bool(std::string_view)> write_;
  std::function<void()> rested_;
  bool failed_ = false;
  std::string waiting_;  // records not yet handed to write_
};

struct ReadSession {
  SessionSteps::Kept kept;  // up to its last good rest
  bool damaged = false;     // something after the last good record, or an unknown format
  bool other_version = false;
};

// The session in `bytes`, or nothing when not even its first rest can be had.
std::optional<ReadSession> read_session_log(const std::string& bytes, const std::string& version);

}  // namespace frontends
