#include "frontends/sdl/screenshot_files.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "frontends/common/png_file.h"
#include "frontends/common/screen_image.h"
#include "picture_files/complete_file.h"
#include "picture_files/temporary_file.h"

namespace pc::window {

namespace {

// Names the temporary files of screenshots after (where the folder keeps no
// unnamed files): `.paint13-screenshot.paint13-XXXXXX`.
constexpr char kTemporaryStem[] = "paint13-screenshot";

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

// The picture encoded and written whole into a file that has no name yet.
bool prepare(const frontends::ScreenImage& image, const std::string& stem,
             std::vector<std::uint8_t>& bytes, picture_files::CompleteFile& file,
             std::string& why) {
  if (!frontends::encode_png(frontends::indexed_png(image), bytes, &why)) return false;
  if (file.write(stem.c_str(), bytes.data(), bytes.size())) return true;
  why = std::strerror(errno);
  return false;
}

}  // namespace

std::optional<frontends::ScreenshotNames> save_screenshots(const std::filesystem::path& folder,
                                                           const Machine& m, std::string* error) {
  using frontends::Shape;
  const auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  const std::string stem = (folder / kTemporaryStem).string();
  picture_files::RemoveLeftovers(stem.c_str());
  // Both pictures whole before either takes a name.
  const frontends::ScreenImage frame = frontends::screen_image(m, Shape::Frame);
  const frontends::ScreenImage four_by_three = frontends::screen_image(m, Shape::FourByThree);
  std::vector<std::uint8_t> frame_bytes;
  std::vector<std::uint8_t> four_by_three_bytes;
  picture_files::CompleteFile frame_file;
  picture_files::CompleteFile four_by_three_file;
  std::string why;
  if (!prepare(frame, stem, frame_bytes, frame_file, why) ||
      !prepare(four_by_three, stem, four_by_three_bytes, four_by_three_file, why)) {
    return fail(why);
  }
  std::vector<std::string> existing = names_in(folder);
  // A name taken meanwhile (another program, another window) moves the
  // pair on to the next number.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::optional<int> number = frontends::next_screenshot_number(existing);
    if (!number) return fail("every screenshot number up to 9999 is taken");
    const frontends::ScreenshotNames names = frontends::screenshot_names(*number);
    if (!frame_file.take_name((folder / names.frame).string().c_str())) {
      if (errno == EEXIST) {
        existing.push_back(names.frame);
        continue;
      }
      return fail(names.frame + ": " + std::strerror(errno));
    }
    if (!four_by_three_file.take_name((folder / names.four_by_three).string().c_str())) {
      const int reason = errno;
      // The number goes only to a whole pair.
      frame_file.drop_name();
      if (reason == EEXIST) {
        existing.push_back(names.four_by_three);
        continue;
      }
      return fail(names.four_by_three + ": " + std::strerror(reason));
    }
    return names;
  }
  return fail("no free screenshot number");
}

}  // namespace pc::window
