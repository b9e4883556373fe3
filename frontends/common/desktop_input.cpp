// Files and text from the desktop, typed for the user.
#include "frontends/common/desktop_input.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "frontends/common/pc_keyboard_table.h"
#include "frontends/common/typed_file_name.h"
#include "platform/code_page_437.h"
#include "platform/input_queue.h"
#include "platform/machine.h"

namespace frontends {

namespace {

// The format that the file's extension names: .pic or .bmp in any case
// (ASCII's, whatever the program's locale: the window takes the user's
// character set for its title).
std::optional<Format> format_named_by(const std::string& host_path) {
  std::string extension = std::filesystem::path(host_path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  if (extension == ".pic") return Format::Pic;
  if (extension == ".bmp") return Format::Bmp;
  return std::nullopt;
}

bool left_button_down() {
  return (pc::machine().buttons & (1u << static_cast<unsigned>(pc::MouseButton::Left))) != 0;
}

void type(const pc::Keystroke& key) { pc::queue_input(pc::InputEvent::keystroke(key)); }

// Code page 437 text as the keystrokes that type it, one a byte (bytes 0
// are skipped).
void type_text(std::string_view cp437) {
  for (const char c : cp437) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code != 0) type(character_keystroke(code));
  }
}

}  // namespace

DesktopInput::DesktopInput(const ProgramWatch& watch,
                           std::function<void(const std::string&)> report)
    : watch_(watch), report_(std::move(report)) {}

void DesktopInput::open_at_start(const std::string& host_path, const std::string& typed) {
  Request request;
  request.at_start = true;
  request.host_path = host_path;
  request.to_open = typed;
  request.format = format_named_by(host_path);
  pending_ = std::move(request);
}

void DesktopInput::dropped(const std::string& host_path) {
  if (pending_ || pc::typing()) {
    tell(host_path + " is ignored: the editor is still being given another file");
    return;
  }
  Request request;
  request.host_path = host_path;
  std::string why;
  request.to_prompt = typed_file_name(host_path, why);
  if (!request.to_prompt) {
    tell(host_path + " is ignored: " + why);
    return;
  }
  if (opener_) {
    request.through_opener = true;
  } else {
    request.to_open = typed_picture_name(host_path, request.why_not_open);
    request.format = format_named_by(host_path);
  }
  pending_ = std::move(request);
}

void DesktopInput::paste(std::string_view utf8) {
  // The characters of the first line that code page 437 has, up to
  // kMaxPastedCharacters of them; a long line is read no further.
  std::string_view line = utf8.substr(0, utf8.find_first_of("\r\n"));
  std::string text;
  while (!line.empty() && text.size() < kMaxPastedCharacters) {
    const pc::Utf8Char c = pc::read_utf8(line);
    line.remove_prefix(c.size);
    if (!c.ok) continue;
    if (const std::uint8_t code = pc::cp437_code(c.ch); code != 0) {
      text.push_back(static_cast<char>(code));
    }
  }
  type_text(text);
}

void DesktopInput::poll() {
  // Decided only once the editor has taken every key before: what it
  // shows then is where those keys have brought it.
  if (pending_ && pc::queued_keys() == 0 && pc::keys_waiting() == 0) decide();
}

bool DesktopInput::busy() const {
  if (pc::typing()) return true;
  // The file named at start waits for the event loop, however long a
  // prompt opened before it takes.
  return pending_ && !(pending_->at_start && watch_.waits_for_key());
}

void DesktopInput::decide() {
  switch (watch_.place()) {
    case ProgramWatch::Place::EventLoop:
      // With the button down, this pass may start a command under the pointer.
      if (left_button_down()) return;
      if (pending_->through_opener) {
        pending_->to_open = opener_(pending_->host_path, pending_->why_not_open);
        if (pending_->to_open) pending_->format = format_named_by(*pending_->to_open);
      }
      open(*pending_);
      pending_.reset();
      return;
    case ProgramWatch::Place::KeyWait:
      if (pending_->at_start) return;
      if (open_name_prompt(pc::machine())) {
        type_text(*pending_->to_prompt);
      } else {
        tell(pending_->host_path + " is ignored: the editor waits for something else than a file");
      }
      pending_.reset();
      return;
    case ProgramWatch::Place::Unknown:
      return;
  }
}

void DesktopInput::open(const Request& request) {
  if (!request.to_open) {
    tell(request.host_path + " is not opened: " + request.why_not_open);
    return;
  }
  const std::optional<Format> shown = key_line_format(pc::machine());
  if (!shown) {
    tell(request.host_path + " is not opened: the key line shows no picture format");
    return;
  }
  if (request.format && *request.format != *shown) {
    type(plain_keystroke("Tab"));
  }
  type(character_keystroke('l'));
  type_text(*request.to_open);
  type(plain_keystroke("Enter"));
}

void DesktopInput::tell(const std::string& text) const {
  if (report_) report_(text);
}

}  // namespace frontends
