// The texts of paint13-script's command line: its options and the
// commands of a script, what `paint13-script --help` prints, and the
// usage line. The build writes the manual page's options and commands and
// the bash completion from the same table (paint13-script-texts).
#pragma once

#include "frontends/common/option_texts.h"

namespace script {

extern const frontends::ProgramTexts kScriptTexts;
// The usage line, alone: the start of every usage error's message.
extern const char* const kUsageLine;

}  // namespace script
