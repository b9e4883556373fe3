// DOS file names looked up on the host, folder by folder, without regard
// to case.
#include "platform/dos_file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <string_view>

#include "platform/code_page_437.h"

namespace pc {

namespace {

// The letters of the upper half with both cases in code page 437:
// lower case, capital.
constexpr std::array<std::array<std::uint8_t, 2>, 8> kUpperHalfPairs = {{
    {0x87, 0x80},  // ç Ç
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
}};

// The UTF-8 form of every code, made once.
const std::array<std::string, 256>& utf8_forms() {
  static const std::array<std::string, 256> forms = [] {
    std::array<std::string, 256> out;
    for (int code = 0; code < 256; ++code) {
      const char byte = static_cast<char>(code);
      out[static_cast<std::size_t>(code)] = cp437_to_utf8(std::string_view(&byte, 1));
    }
    return out;
  }();
  return forms;
}

// Whether `host`, a name in the host's folder, is the DOS name `dos`
// (code page 437) but for the case of its letters. Walks both at once:
// each DOS character must stand next in `host` in one of its cases (UTF-8
// is prefix-free, so at most one of them can).
bool same_but_for_case(std::string_view host, std::string_view dos) {
  const auto& forms = utf8_forms();
  std::size_t at = 0;
  for (const char byte : dos) {
    const auto code = static_cast<std::uint8_t>(byte);
    bool matched = false;
    for (const std::uint8_t candidate : {code, dos_other_case(code)}) {
      const std::string& form = forms[candidate];
      if (host.substr(at, form.size()) == form) {
        at += form.size();
        matched = true;
        break;
      }
    }
    if (!matched) return false;
  }
  return at == host.size();
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Appends the host's name of the DOS name `part` in the folder `folder`
// (a path ending in '/', or empty for the working folder) to `folder`.
// False when the folder holds nothing of that name in any case.
bool append_part(std::string& folder, std::string_view part) {
  const std::string typed = cp437_to_utf8(part);
  if (part.empty() || exists(folder + typed)) {
    folder += typed;
    return true;
  }
  std::string best;
  bool found = false;
  if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      if (!same_but_for_case(name, part)) continue;
      // std::string compares as unsigned bytes: the host's byte order.
      if (!found || name < best) best = name;
      found = true;
    }
    ::closedir(dir);
  }
  folder += found ? best : typed;
  return found;
}

// Whether names stay inside the working folder (confine_file_names).
bool confined = false;

// Whether the name (with `/` between folders) leaves the working folder:
// it starts at the root, or its ".." parts climb above where it starts.
bool leaves_the_folder(std::string_view dos) {
  if (dos.starts_with('/')) return true;
  int depth = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = dos.find('/', start);
    const std::string_view part =
        dos.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    if (slash == std::string_view::npos) return false;
    start = slash + 1;
  }
}

}  // namespace

void confine_file_names(bool confine) { confined = confine; }

bool is_dos_name_control(std::uint8_t code) { return code < 0x20 || code == 0x7F; }

std::uint8_t dos_other_case(std::uint8_t code) {
  if (code >= 'A' && code <= 'Z') return static_cast<std::uint8_t>(code - 'A' + 'a');
  if (code >= 'a' && code <= 'z') return static_cast<std::uint8_t>(code - 'a' + 'A');
  for (const auto& pair : kUpperHalfPairs) {
    if (code == pair[0]) return pair[1];
    if (code == pair[1]) return pair[0];
  }
  return code;
}

std::optional<std::string> host_file_name(const char* name) {
  std::string dos;
  for (const char* p = name; *p != '\0'; ++p) {
    const auto code = static_cast<std::uint8_t>(*p);
    if (is_dos_name_control(code)) return std::nullopt;
    dos.push_back(code == '\\' ? '/' : *p);
  }
  if (confined && leaves_the_folder(dos)) return std::nullopt;
  // Most names are there as typed: one look settles them.
  const std::string typed = cp437_to_utf8(dos);
  if (typed.empty() || exists(typed)) return typed;

  std::string host;
  bool folder_exists = true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = dos.find('/', start);
    const std::string_view part =
        std::string_view(dos).substr(start, slash == std::string::npos ? slash : slash - start);
    if (folder_exists) {
      folder_exists = append_part(host, part);
    } else {
      host += cp437_to_utf8(part);
    }
    if (slash == std::string::npos) return host;
    host += '/';
    start = slash + 1;
  }
}

}  // namespace pc
