// A script read from a file, or from standard input, in two passes: the
// first reads every line to find the first malformed one (so that a bad
// script stops before the editor starts, with the line's number) and what
// the movie needs to know before it starts (whether the script carries its
// pace); the second gives the commands one at a time as the runner runs
// them. Only one line is held at a time. Standard input, which cannot be
// read twice, is copied into an unnamed temporary file as it is read.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "frontends/script/command_source.h"

namespace script {

class ScriptFile final : public CommandSource {
 public:
  ScriptFile() = default;
  ~ScriptFile() override;
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  // Opens `path` ("-" for standard input) and reads it through once. False
  // with errno set when it cannot be read; true also for a malformed
  // script, which `error` then tells.
  bool open(const std::string& path);
  // The first malformed line, if any.
  const std::optional<ParseError>& error() const { return error_; }
  // Whether a "# t=MS" line gives the script its pace.
  bool paced() const { return paced_; }

  std::optional<Command> next() override;
  int last_line() const override { return last_line_; }

 private:
  // The next line into line_, without its '\n'; false at the end.
  bool read_line();

  std::FILE* file_ = nullptr;
  bool owned_ = false;  // file_ is closed here
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t length_ = 0;
  int line_number_ = 0;
  std::optional<ParseError> error_;
  bool paced_ = false;
  int last_line_ = 0;
};

}  // namespace script
