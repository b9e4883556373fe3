// paint13-convert's --help text and its usage line.
#pragma once

namespace convert {

extern const char* const kUsageLine;
extern const char* const kHelpText;

}  // namespace convert
