// The fuzz target bodies of the script parser and the reader of the sessions
// kept for recovery (the picture readers' are in picture_harnesses.cpp).
#include "fuzz/fuzz_harnesses.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/common/session_log.h"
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

int SessionLog(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<frontends::ReadSession> read = frontends::read_session_log(bytes, "1");
  if (!read) return 0;
  const frontends::SessionSteps::Kept& kept = read->kept;
  if (kept.rests.empty()) std::abort();
  const frontends::SessionSteps::Rest& last = kept.rests.back();
  if (last.inputs != kept.inputs.size() || last.files != kept.files.size()) std::abort();
  for (const pc::FileOperation& op : kept.files) {
    if (op.kind == pc::FileOperation::Kind::Read && op.result == 1 &&
        op.content >= kept.contents.size()) {
      std::abort();  // a read whose bytes are not there
    }
  }
  return 0;
}

}  // namespace fuzz
