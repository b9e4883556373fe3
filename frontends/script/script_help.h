// What `paint13-script --help` and `--version` print.
#pragma once

namespace script {

// The usage line, alone: the start of every usage error's message.
extern const char* const kUsageLine;
extern const char* const kHelpText;

}  // namespace script
