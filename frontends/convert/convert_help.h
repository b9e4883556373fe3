// The texts of paint13-convert's command line: its options, what
// `paint13-convert --help` prints, and the usage line that begins every
// usage error's message. The build writes the manual page's options and
// the bash completion from the same table (paint13-convert-texts).
#pragma once

#include "frontends/common/option_texts.h"

namespace convert {

extern const frontends::ProgramTexts kConvertTexts;
extern const char* const kUsageLine;

}  // namespace convert
