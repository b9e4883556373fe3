// Where the window keeps its session for recovery: a file of its own in
// $XDG_STATE_HOME/paint13/ (~/.local/state/paint13/ when that is not set
// or not absolute), locked while the window runs and written as it goes
// (frontends/common/session_log.h), flushed to the disk at a rest, at
// most once a second; removed when the editor ends cleanly with nothing
// unsaved. A file there that no running window holds is a session that
// did not end cleanly: the newest is offered for restoring.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "frontends/common/session_log.h"

namespace pc::window {

using frontends::ReadSession;
using frontends::SessionLogWriter;

class SessionStore {
 public:
  // Finds the session left (if any) and starts this window's own file;
  // false, with `error` saying why, when there is no folder or file to
  // keep it in (the window then keeps no session).
  bool open(std::string& error);
  ~SessionStore();
  SessionStore() = default;
  SessionStore(const SessionStore&) = delete;
  SessionStore& operator=(const SessionStore&) = delete;

  SessionLogWriter* log() { return log_ ? &*log_ : nullptr; }
  bool has_left() const { return left_.has_value(); }
  // The session left, read (nothing when it cannot be read at all); its
  // file is removed once it is read, its course being this window's now.
  std::optional<ReadSession> take_left();
  // Forgets the session left, leaving its file.
  void leave_left();
  // The editor ended cleanly with nothing unsaved: the file goes.
  void remove_own();

 private:
  std::string folder_;
  std::string own_;
  int own_fd_ = -1;
  std::optional<SessionLogWriter> log_;
  std::chrono::steady_clock::time_point flushed_{};
  std::optional<std::string> left_;
  int left_fd_ = -1;  // its file, locked
};

}  // namespace pc::window
