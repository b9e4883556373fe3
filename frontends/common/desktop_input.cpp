// Files and text from the desktop, typed for the user.
#include "frontends/common/desktop_input.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "frontends/common/typed_file_name.h"
#include "platform/code_page_437.h"
#include "platform/input_queue.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr std::size_t kMaxPaste = 255;  // the most that any prompt takes

// The format that the file's extension names: .pic or .bmp in any case.
std::optional<screen::Format> format_named_by(const std::string& host_path) {
  std::string extension = std::filesystem::path(host_path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".pic") return screen::Format::Pic;
  if (extension == ".bmp") return screen::Format::Bmp;
  return std::nullopt;
}

bool left_button_down() {
  return (machine().buttons & (1u << static_cast<unsigned>(MouseButton::Left))) != 0;
}

}  // namespace

DesktopInput::DesktopInput(std::function<void(const std::string&)> report)
    : report_(std::move(report)) {}

void DesktopInput::open_at_start(const std::string& host_path, const std::string& typed) {
  Request request;
  request.at_start = true;
  request.host_path = host_path;
  request.to_open = typed;
  request.format = format_named_by(host_path);
  pending_ = std::move(request);
}

void DesktopInput::dropped(const std::string& host_path) {
  if (pending_ || typist_.busy()) {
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
  request.to_open = typed_picture_name(host_path, request.why_not_open);
  request.format = format_named_by(host_path);
  pending_ = std::move(request);
}

void DesktopInput::paste(std::string_view utf8) {
  const std::size_t line_end = utf8.find_first_of("\r\n");
  std::string text = utf8_to_cp437(utf8.substr(0, line_end));
  if (text.size() > kMaxPaste) text.resize(kMaxPaste);
  typist_.type_text(text);
}

void DesktopInput::input(const InputEvent& event) {
  if (typist_.busy()) {
    typist_.follow(event);
  } else {
    pc::queue_input(event);
  }
}

void DesktopInput::poll(PollKind kind) {
  wait_.saw(kind);
  // Decided only once the editor has taken every key typed before: what
  // it shows then is where those keys have brought it.
  if (pending_ && !typist_.busy() && queued_key_words() == 0 && keys_waiting() == 0) decide();
  if (typist_.feed()) {
    typed_keys_waiting_ = true;
  } else if (keys_waiting() == 0) {
    typed_keys_waiting_ = false;
  }
}

bool DesktopInput::busy() const {
  if (typist_.busy() || typed_keys_waiting_) return true;
  // The file named at start waits for the event loop, however long a
  // prompt opened before it takes.
  return pending_ && !(pending_->at_start && wait_.place() == ProgramWait::Place::KeyBuffer);
}

void DesktopInput::decide() {
  switch (wait_.place()) {
    case ProgramWait::Place::EventLoop:
      // With the button down, this pass may start a command under the pointer.
      if (left_button_down()) return;
      open(*pending_);
      pending_.reset();
      return;
    case ProgramWait::Place::KeyBuffer:
      if (pending_->at_start) return;
      if (screen::open_name_prompt(machine())) {
        typist_.type_text(*pending_->to_prompt);
      } else {
        tell(pending_->host_path + " is ignored: the editor waits for something else than a file");
      }
      pending_.reset();
      return;
    case ProgramWait::Place::Unknown:
      return;
  }
}

void DesktopInput::open(const Request& request) {
  if (!request.to_open) {
    tell(request.host_path + " is not opened: " + request.why_not_open);
    return;
  }
  const std::optional<screen::Format> shown = screen::key_line_format(machine());
  if (!shown) {
    tell(request.host_path + " is not opened: the key line shows no picture format");
    return;
  }
  if (request.format && *request.format != *shown) {
    typist_.type(keyboard::plain_keystroke(keyboard::tab_key()));
  }
  typist_.type(keyboard::character_keystroke('l'));
  typist_.type_text(*request.to_open);
  typist_.type(keyboard::plain_keystroke(keyboard::enter_key()));
}

void DesktopInput::tell(const std::string& text) const {
  if (report_) report_(text);
}

}  // namespace pc
