// The texts of paint13's command line: its options, what `paint13 --help`
// prints, and the usage line that begins every usage error's message. The
// build writes the manual page's options and the bash completion from the
// same table (paint13-texts).
#pragma once

#include "frontends/common/option_texts.h"

namespace pc::window {

extern const frontends::ProgramTexts kWindowTexts;
extern const char* const kUsageLine;

}  // namespace pc::window
