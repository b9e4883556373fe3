// The editor as a program the session's steps can run again from its
// start: its entry, its globals as the process's start leaves them, and
// the state it shows at a rest (the canvas, the painting colour, the
// format), read without changing it.
#pragma once

#include "frontends/common/session_steps.h"

namespace frontends {

SessionSteps::Program editor_process();

}  // namespace frontends
