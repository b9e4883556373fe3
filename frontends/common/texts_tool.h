// The build's writer of a program's manual page and bash completion from
// the program's table of texts (option_texts.h). Each front end has a
// small tool whose main calls texts_tool_main with its own table:
//
//   TOOL man TEMPLATE OUTPUT   the manual page: TEMPLATE with the line
//                              `.\" {options}` replaced by the entries of
//                              the options, and `.\" {commands}` by those
//                              of the commands (each marker once, and the
//                              commands' only when the program has commands)
//   TOOL completion OUTPUT     the bash completion
//
// Exits 0 when OUTPUT is written, 1 when a file cannot be read or written
// or a text cannot be set, 2 for a usage error.
#pragma once

#include "frontends/common/option_texts.h"

namespace frontends {

inline constexpr const char* kOptionsMarker = ".\\\" {options}";
inline constexpr const char* kCommandsMarker = ".\\\" {commands}";

int texts_tool_main(int argc, char** argv, const ProgramTexts& program);

}  // namespace frontends
