// Host files named by what the editor's user types.
#include "frontends/common/typed_file_name.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/dos_file_names.h"
#include "platform/dos_services.h"

namespace frontends {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxTyped = 255;  // characters a name prompt holds

std::string hex_byte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::string code_point(char32_t ch) {
  char text[16];
  // Four digits are the least, not the most: U+0101 is padded, and U+1F600 takes five.
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
  return text;
}

// `path` as typed: relative to `folder` when it lies inside it.
std::string as_typed(const fs::path& path, const fs::path& folder) {
  // This compares the names alone, without the disk. With the folder /work, /work/pics/a.pic gives
  // pics/a.pic; /other/a.pic gives ../other/a.pic, whose first part is "..", so the full path is
  // returned instead. The folder itself gives "." and is also returned in full.
  const fs::path relative = path.lexically_relative(folder);
  if (!relative.empty() && *relative.begin() != ".." && relative != ".") return relative.string();
  return path.string();
}

// Device and inode together identify a file whatever name leads to it. stat follows links, so a
// link counts as the file it points to; a name that cannot be reached is simply not the same.
bool same_file(const struct stat& a, const std::string& host) {
  struct stat b {};
  return ::stat(host.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::optional<std::string> typeable_name(std::string_view host_name, std::string& why) {
  std::string typed;
  std::string_view rest = host_name;
  // Each turn takes one UTF-8 character and adds one code page byte: "é.pic" goes in as 6 bytes
  // and comes out as 5, the first of them 0x82.
  while (!rest.empty()) {
    const pc::Utf8Char c = pc::read_utf8(rest);
    if (!c.ok) {
      why = "it is not UTF-8 (byte " + hex_byte(static_cast<unsigned char>(rest[0])) + ")";
      return std::nullopt;
    }
    const std::string_view bytes = rest.substr(0, c.size);
    rest.remove_prefix(c.size);
    if (c.ch < 0x20 || c.ch == 0x7F) {
      why = "it holds the control character " + hex_byte(static_cast<unsigned>(c.ch)) +
            ", which no key types";
      return std::nullopt;
    }
    if (c.ch == U'\\') {
      why = "it holds a backslash, which the editor takes for a folder separator";
      return std::nullopt;
    }
    const std::uint8_t code = pc::cp437_code(c.ch);
    // Zero can only mean "no such character" here, because a real NUL has been refused as a
    // control character above.
    if (code == 0) {
      why = "'" + std::string(bytes) + "' (" + code_point(c.ch) +
            ") is not a character of code page 437, which the editor types";
      return std::nullopt;
    }
    typed.push_back(static_cast<char>(code));
  }
  // The length is counted after conversion, one byte a character: 200 times "é" is 400 bytes of
  // UTF-8 but passes as 200.
  if (typed.size() > kMaxTyped) {
    why = "it is " + std::to_string(typed.size()) +
          " characters long as the editor is given it, and the editor takes at most 255";
    return std::nullopt;
  }
  return typed;
}

std::optional<std::string> typed_file_name(const std::string& host_path, std::string& why) {
  struct stat target {};
  // `target` is kept as the identity that each candidate name must lead back to.
  if (host_path.empty() || ::stat(host_path.c_str(), &target) != 0) {
    why = host_path.empty() ? "no such file" : std::strerror(errno);
    return std::nullopt;
  }
  std::error_code error;
  const fs::path folder = fs::current_path(error);
  if (error) {
    why = "the working folder cannot be read: " + error.message();
    return std::nullopt;
  }
  // The path as given, tidied; failing that (a link followed by ".."),
  // the path with every link resolved.
  std::vector<std::string> candidates;
  // lexically_normal drops "x/.." by its spelling. If x is a link, that may name another file,
  // which the same_file test below catches.
  candidates.push_back(as_typed(fs::absolute(host_path, error).lexically_normal(), folder));
  const fs::path resolved = fs::canonical(host_path, error);
  // The folder is resolved as well, since a working folder reached through a link would otherwise
  // not match the resolved path, and a file inside it would be given from the root.
  if (!error) candidates.push_back(as_typed(resolved, fs::canonical(folder, error)));

  std::string first_problem;
  for (const std::string& candidate : candidates) {
    std::string problem;
    auto typed = typeable_name(candidate, problem);
    if (!typed) {
      // The first problem is the one reported, as it concerns the name nearest to what the caller
      // gave.
      if (first_problem.empty()) first_problem = problem;
      continue;
    }
    // The typed name is turned back into a host name and accepted only when that is the very file
    // asked for; being typeable is not enough.
    const auto host = pc::host_file_name(typed->c_str());
    if (host && same_file(target, *host)) return typed;
    if (first_problem.empty()) first_problem = "typing its name would reach another file";
  }
  why = "its name cannot be typed in the editor: " + first_problem;
  return std::nullopt;
}

std::optional<std::string> typed_picture_name(const std::string& host_path, std::string& why) {
  auto typed = typed_file_name(host_path, why);
  if (!typed) return std::nullopt;
  struct stat st {};
  // `st` starts zeroed, so a failed stat leaves mode 0, which is no folder, and the second message
  // is chosen.
  if (::stat(host_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "it is a folder, not a picture file" : "it is not an ordinary file";
    return std::nullopt;
  }
  // This comes last because a missing file or a folder has been refused by now, so a name that is
  // not found is put down to being hidden.
  if (pc::findfirst(typed->c_str(), nullptr, pc::FA_ARCH) != 0) {
    why = "its name begins with a dot, and the editor does not load hidden files";
    return std::nullopt;
  }
  return typed;
}

}  // namespace frontends
