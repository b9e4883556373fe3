// paint13-script-texts: writes paint13-script's manual page and bash
// completion from its table of options and commands, at build time
// (frontends/common/texts_tool.h).
#include "frontends/common/texts_tool.h"
#include "frontends/script/script_help.h"

int main(int argc, char** argv) {
  return frontends::texts_tool_main(argc, argv, script::kScriptTexts);
}
