// ScriptFile (script_file.h): the checking pass, the copy of standard
// input, and the lines read again one at a time.
#include "frontends/script/script_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace script {

namespace {

// Copies what is left of `from` into `to`; false with errno on a failure.
bool copy_stream(std::FILE* from, std::FILE* to) {
  char chunk[64 * 1024];
  errno = 0;
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, from);
    if (n > 0 && std::fwrite(chunk, 1, n, to) != n) return false;
    if (n < sizeof chunk) break;
  }
  if (std::ferror(from) != 0 || std::fflush(to) != 0) {
    if (errno == 0) errno = EIO;
    return false;
  }
  return true;
}

}  // namespace

ScriptFile::~ScriptFile() {
  if (owned_ && file_ != nullptr) std::fclose(file_);
  std::free(buffer_);
}

bool ScriptFile::open(const std::string& path) {
  if (path == "-") {
    // Standard input is read twice from a copy without a name, gone when
    // the runner ends. A closed standard input is no script (and the copy
    // must not take its place).
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0) return false;
    file_ = std::tmpfile();
    if (file_ == nullptr) return false;
    owned_ = true;
    if (!copy_stream(stdin, file_)) return false;
    std::rewind(file_);
  } else {
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) return false;
    owned_ = true;
  }
  errno = 0;
  while (read_line()) {
    LineResult parsed = parse_line(std::string_view(buffer_, length_), line_number_);
    if (parsed.error) {
      error_ = std::move(parsed.error);
      return true;
    }
    if (!parsed.command) continue;
    paced_ = paced_ || parsed.command->op == Op::Pace;
    last_line_ = parsed.command->line;
  }
  if (std::ferror(file_) != 0) {
    if (errno == 0) errno = EIO;
    return false;
  }
  std::rewind(file_);
  line_number_ = 0;
  return true;
}

bool ScriptFile::read_line() {
  const ssize_t n = ::getline(&buffer_, &capacity_, file_);
  if (n < 0) return false;
  ++line_number_;
  length_ = static_cast<std::size_t>(n);
  if (length_ > 0 && buffer_[length_ - 1] == '\n') --length_;
  return true;
}

std::optional<Command> ScriptFile::next() {
  if (file_ == nullptr || error_) return std::nullopt;
  while (read_line()) {
    LineResult parsed = parse_line(std::string_view(buffer_, length_), line_number_);
    if (parsed.error) {
      // Changed since it was checked: what follows is not run.
      std::fprintf(stderr, "script: line %d: %s\n", parsed.error->line,
                   parsed.error->reason.c_str());
      error_ = std::move(parsed.error);
      return std::nullopt;
    }
    if (parsed.command) return std::move(parsed.command);
  }
  return std::nullopt;
}

}  // namespace script
