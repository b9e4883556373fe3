// paint13-script SCRIPT: runs the editor headless, driven by a script.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/editor_main.h"
#include "platform/dos_services.h"
#include "platform/frontend.h"
#include "platform/script/script_parser.h"
#include "platform/script/script_runner.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: paint13-script SCRIPT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // An empty script passes this check: inserting no characters sets the fail bit of text, not of
  // in, and the parser gets an empty string.
  if (!in || in.bad()) {
    std::fprintf(stderr, "script: cannot read %s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  const script::ParseResult parsed = script::parse_script(text.str());
  // The whole script is parsed before the editor starts, so a syntax error ends the run before any
  // command is carried out.
  if (!parsed.ok()) {
    std::fprintf(stderr, "script: line %d: %s\n", parsed.error->line,
                 parsed.error->reason.c_str());
    return 2;
  }
  script::ScriptRunner runner(parsed.commands);
  // Only the pointer is kept, so runner must outlive the editor's run.
  pc::set_frontend(&runner);
  const int status = editor::main();
  pc::terminate(status);
}
