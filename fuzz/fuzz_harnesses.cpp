// The fuzz target body of the script parser (the readers' are in
// picture_harnesses.cpp).
#include "fuzz/fuzz_harnesses.h"

#include <cstdlib>
#include <string_view>

#include "frontends/script/script_parser.h"

namespace fuzz {

int ScriptParser(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const script::ParseResult result = script::parse_script(text);
  if (result.ok() == result.error.has_value()) std::abort();
  for (const script::Command& command : result.commands) {
    if (command.line < 1) std::abort();
    if ((command.op == script::Op::Move || command.op == script::Op::Click) &&
        (command.x < 0 || command.x > 319 || command.y < 0 || command.y > 199)) {
      std::abort();  // the parser let an off-screen position through
    }
  }
  return 0;
}

}  // namespace fuzz
