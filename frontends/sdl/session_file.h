// paint13 --record FILE: the session recorder writing into FILE, each line
// flushed as it is written, so that a session that crashes or is killed
// still leaves a script that replays up to its last input.
#pragma once

#include <memory>
#include <string>

#include "frontends/common/session_recorder.h"

namespace pc::window {

// A recorder for FILE (created, or emptied if it exists), or null with
// the reason in `error`.
std::unique_ptr<frontends::SessionRecorder> record_session_to(const std::string& path,
                                                              std::string& error);

}  // namespace pc::window
