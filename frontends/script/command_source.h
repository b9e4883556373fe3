// Where the runner takes its commands from, one at a time as it runs them:
// a list held in memory (tests, a parsed text) or a script file read as it
// runs (script_file.h), so that the runner holds one command at a time
// whatever the script's length.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "frontends/script/script_parser.h"

namespace script {

class CommandSource {
 public:
  virtual ~CommandSource() = default;
  // The next command, or none once the script has ended.
  virtual std::optional<Command> next() = 0;
  // The line of the script's last command (0 when it has none): the end of
  // what a run that stops early did not run.
  virtual int last_line() const = 0;
};

// The commands of a list.
class CommandList final : public CommandSource {
 public:
  explicit CommandList(std::vector<Command> commands) : commands_(std::move(commands)) {}
  std::optional<Command> next() override {
    if (next_ >= commands_.size()) return std::nullopt;
    return commands_[next_++];
  }
  int last_line() const override { return commands_.empty() ? 0 : commands_.back().line; }

 private:
  std::vector<Command> commands_;
  std::size_t next_ = 0;
};

}  // namespace script
