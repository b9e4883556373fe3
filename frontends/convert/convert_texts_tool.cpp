// paint13-convert-texts: writes paint13-convert's manual page and bash
// completion from its table of options, at build time
// (frontends/common/texts_tool.h).
#include "frontends/common/texts_tool.h"
#include "frontends/convert/convert_help.h"

int main(int argc, char** argv) {
  return frontends::texts_tool_main(argc, argv, convert::kConvertTexts);
}
