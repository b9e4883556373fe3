// paint13 --record FILE: the session recorder writing into FILE, each line
// flushed as it is written, so that a session that crashes or is killed
// still leaves a script that replays up to its last input. A write that
// fails (a full disk, a pipe whose reader has gone) stops the recording and
// is told; the session goes on. A recording that begins again (a session
// restored with Ctrl+R) empties the file first; into a pipe or a device,
// which cannot take back what they were given, the recording stops there.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontends/common/session_recorder.h"

namespace pc::window {

// A recorder for FILE (created, or emptied if it exists) whose heading
// (its first two comment lines) has been written; or null with the reason
// in `error`. When a later line cannot be written, the reason goes to
// standard error and to `stopped`, once, and nothing more is written.
std::unique_ptr<frontends::SessionRecorder> record_session_to(
    const std::string& path, std::string& error,
    std::function<void(const std::string& why)> stopped = {});

}  // namespace pc::window
