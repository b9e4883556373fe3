// Pictures from the desktop made ready for the editor's Load.
#include "frontends/sdl/picture_opening.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frontends/common/typed_file_name.h"
#include "frontends/sdl/session_folder.h"
#include "picture_files/colour_rule.h"
#include "picture_files/foreign_picture.h"
#include "picture_files/screen_palette.h"

namespace pc::window {

namespace {

namespace fs = std::filesystem;
namespace pf = picture_files;

// Enough of a file to tell its format: every mark and header the sniffing
// looks at, and a PIC's two numbers after a long run of blanks.
constexpr std::size_t kSniffBytes = 1 << 16;
// A file larger than this is not read whole: no picture a canvas holds
// needs so many bytes in any of the formats converted.
constexpr std::uint64_t kMostBytes = std::uint64_t{1} << 30;

// Up to `most` bytes from the start of the open file `fd`.
bool read_bytes(int fd, std::size_t most, std::vector<std::uint8_t>& bytes, std::string& why) {
  bytes.clear();
  std::array<std::uint8_t, 1 << 16> buffer{};
  while (bytes.size() < most) {
    const std::size_t want = std::min(buffer.size(), most - bytes.size());
    const ssize_t n = ::read(fd, buffer.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer.data(), buffer.data() + n);
  }
  return true;
}

class OpenFile {
 public:
  // Without waiting: a pipe with no writer opens at once, and is then
  // refused as no ordinary file.
  explicit OpenFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<PictureToOpen> prepare_picture(const std::string& host_path, std::string& why) {
  std::error_code error;
  const fs::path path = fs::absolute(host_path, error);
  if (error) {
    why = error.message();
    return std::nullopt;
  }
  const OpenFile file(path.string());
  if (file.fd() < 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    why = "it is a folder, not a picture file";
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "it is not an ordinary file";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  if (!read_bytes(file.fd(), kSniffBytes, bytes, why)) return std::nullopt;
  const pf::PictureFormat format = pf::SniffPicture(bytes.data(), bytes.size());
  PictureToOpen picture{path.parent_path(), path};
  if (pf::EditorReads(format)) {
    // One wider than any canvas would end the editor once loaded.
    why = pf::EditorPictureSizeRefusal(bytes.data(), bytes.size());
    if (!why.empty()) return std::nullopt;
    return picture;
  }
  if (format == pf::PictureFormat::kUnknown) {
    why = bytes.empty() ? "the file is empty"
                        : "it is no picture that paint13 reads (PIC, BMP, PNG, GIF, JPEG, WebP, "
                          "TGA, PBM, PGM, PPM or PAM)";
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(st.st_size) > kMostBytes) {
    why = "the file is larger than 1 GiB";
    return std::nullopt;
  }
  if (::lseek(file.fd(), 0, SEEK_SET) != 0 ||
      !read_bytes(file.fd(), static_cast<std::size_t>(kMostBytes), bytes, why)) {
    if (why.empty()) why = std::strerror(errno);
    return std::nullopt;
  }
  const std::array<ARGBQUAD, 256> palette = pf::ScreenPalette();
  pf::ColourRule rule(palette.data(), false);
  const pf::CanvasPicture canvas = pf::DecodePicture(bytes.data(), bytes.size(), rule);
  if (!canvas.refusal.empty()) {
    why = canvas.refusal;
    return std::nullopt;
  }
  const pf::EncodedFile bmp = pf::EditorBmp(canvas);
  if (!bmp.ok()) {
    why = "there is not enough memory for its copy";
    return std::nullopt;
  }
  const auto copy = write_session_file(path.stem().string() + ".bmp", bmp.data(), bmp.size, why);
  if (!copy) return std::nullopt;
  picture.load_path = *copy;
  return picture;
}

std::optional<std::string> enter_picture_folder(const PictureToOpen& picture, std::string& why) {
  if (::chdir(picture.folder.c_str()) != 0) {
    why = picture.folder.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return frontends::typed_picture_name(picture.load_path.string(), why);
}

}  // namespace pc::window
