// What `paint13 --help` prints, and the usage line that begins every
// usage error's message.
#pragma once

namespace pc::window {

extern const char* const kUsageLine;
extern const char* const kHelpText;

}  // namespace pc::window
