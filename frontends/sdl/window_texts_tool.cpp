// paint13-texts: writes paint13's manual page and bash completion from its
// table of options, at build time (frontends/common/texts_tool.h).
#include "frontends/common/texts_tool.h"
#include "frontends/sdl/window_help.h"

int main(int argc, char** argv) {
  return frontends::texts_tool_main(argc, argv, pc::window::kWindowTexts);
}
