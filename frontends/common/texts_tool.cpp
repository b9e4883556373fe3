// The build's writer of a program's manual page and bash completion.
#include "frontends/common/texts_tool.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace frontends {

namespace {

// An empty file succeeds with an empty `text`: inserting no characters sets the fail bit on `all`,
// while only the bad bit of `in` is tested. Binary mode hands the line ends over as they are in
// the file.
bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return !in.bad();
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing before the test matters: bytes still in the buffer are written here, so a full disk
  // may show only now. A failed open also leaves the stream false, which is why it needs no test
  // of its own.
  out.close();
  return static_cast<bool>(out);
}

// TEMPLATE with each marker line replaced; empty with `error` set when a
// marker is missing or repeated.
std::string fill_template(const std::string& text, const ProgramTexts& program,
                          std::string& error) {
  const std::string options = manual_options(program);
  const std::string commands = manual_commands(program);
  std::string out;
  int options_seen = 0;
  int commands_seen = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline ends at the end of the text. `start` then becomes size + 1,
    // which stops the loop, and the output gains the newline that was lacking.
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    // The whole line must equal the marker. One with a trailing space or carriage return is copied
    // as ordinary text, and the count stays 0.
    if (line == kOptionsMarker) {
      // The marker's own newline goes with it and none is added, so the inserted text has to end
      // its last line itself.
      out += options;
      ++options_seen;
    } else if (line == kCommandsMarker) {
      out += commands;
      ++commands_seen;
    } else {
      out += line;
      out += '\n';
    }
    start = end + 1;
  }
  // A program without commands wants 0 markers, so a single commands marker in its template (seen
  // 1, wanted 0) is refused.
  const int commands_wanted = program.commands.empty() ? 0 : 1;
  if (options_seen != 1) {
    error = "the template must hold the line " + std::string(kOptionsMarker) + " once";
  } else if (commands_seen != commands_wanted) {
    error = commands_wanted == 1
                ? "the template must hold the line " + std::string(kCommandsMarker) + " once"
                : std::string(program.name) + " has no commands to put at " + kCommandsMarker;
  }
  // `error` must come in empty, since an old message left in it would discard a good page.
  return error.empty() ? out : std::string();
}

int usage(const ProgramTexts& program) {
  // The name is a string_view, which need not end in a null, so its length goes along as the int
  // that %.*s takes.
  std::fprintf(stderr, "usage: texts tool of %.*s: man TEMPLATE OUTPUT | completion OUTPUT\n",
               static_cast<int>(program.name.size()), program.name.data());
  return 2;
}

}  // namespace

int texts_tool_main(int argc, char** argv, const ProgramTexts& program) {
  if (argc < 2) return usage(program);
  const std::string_view what = argv[1];
  std::string text;
  std::string output;
  try {
    // The count includes the tool's own name: tool, man, TEMPLATE and OUTPUT make 4. A known word
    // with the wrong count falls through to the usage error.
    if (what == "man" && argc == 4) {
      std::string page;
      if (!read_file(argv[2], page)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
      }
      std::string error;
      text = fill_template(page, program, error);
      if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
      }
      output = argv[3];
    } else if (what == "completion" && argc == 3) {
      text = bash_completion(program);
      output = argv[2];
    } else {
      return usage(program);
    }
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "the texts of %.*s: %s\n", static_cast<int>(program.name.size()),
                 program.name.data(), e.what());
    return 1;
  }
  // OUTPUT is opened only once its text is complete, so a bad template or text leaves an earlier
  // OUTPUT untouched.
  if (!write_file(output, text)) {
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace frontends
