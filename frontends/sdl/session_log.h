// The session's course kept in a file as it goes, for recovery after a
// kill or a crash, and read back.
//
// The file opens with a line naming the format and the program's version;
// then records, each a tag byte, its fields (little-endian) and a check
// byte: C a file's content (index, length, bytes), I an input (8 bytes), F
// a file operation, R a rest that ends a step, T a cut of the course back
// to the counts of rests, inputs and file operations it gives. A reader
// takes the records up to the first one that is incomplete or fails its
// check, and goes on from the last rest that all it took reaches.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "frontends/common/session_steps.h"

namespace pc::window {

using frontends::SessionSteps;

class SessionLogFile final : public SessionSteps::Log {
 public:
  // Writes to `fd` (open for writing, at its end; kept open, not closed
  // here), first the line naming the format and `version`; flushed to the
  // disk at a rest, at most once a second. Inputs are written with the
  // record that follows them that is not an input (or once 4 KiB of them
  // wait): the pointer's moves between two steps cost no write each.
  SessionLogFile(int fd, const std::string& version);
  bool failed() const { return failed_; }

  void cut(std::uint32_t rests, std::uint32_t inputs, std::uint32_t files) override;
  void input(const SessionSteps::SeenInput& input) override;
  void file(const pc::FileOperation& op) override;
  void content(std::uint32_t index, const std::string& bytes) override;
  void rest(const SessionSteps::Rest& rest) override;

 private:
  void record(char tag, const std::string& fields);
  void write_waiting();
  static constexpr std::size_t kMostWaiting = 4096;
  int fd_;
  bool failed_ = false;
  std::string waiting_;  // records not yet written
  std::chrono::steady_clock::time_point flushed_{};
};

struct ReadSession {
  SessionSteps::Kept kept;  // up to its last good rest
  bool damaged = false;     // something after the last good record, or an unknown format
  bool other_version = false;
};

// The session in `bytes`, or nothing when not even its first rest can be had.
std::optional<ReadSession> read_session_log(const std::string& bytes, const std::string& version);

}  // namespace pc::window
