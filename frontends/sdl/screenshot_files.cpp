#include "frontends/sdl/screenshot_files.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include "frontends/common/png_file.h"
#include "frontends/common/screen_image.h"

namespace pc::window {

namespace {

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

}  // namespace

std::optional<frontends::ScreenshotNames> save_screenshots(const std::filesystem::path& folder,
                                                           const Machine& m, std::string* error) {
  using frontends::Overwrite;
  using frontends::Shape;
  const frontends::ScreenImage frame = frontends::screen_image(m, Shape::Frame);
  const frontends::ScreenImage four_by_three = frontends::screen_image(m, Shape::FourByThree);
  std::vector<std::string> existing = names_in(folder);
  // A name taken meanwhile (another program, another window) moves the
  // pair on to the next number.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::optional<int> number = frontends::next_screenshot_number(existing);
    if (!number) {
      if (error != nullptr) *error = "every screenshot number up to 9999 is taken";
      return std::nullopt;
    }
    const frontends::ScreenshotNames names = frontends::screenshot_names(*number);
    std::string why;
    if (!frontends::write_png_file((folder / names.frame).string(), frame, Overwrite::No, &why)) {
      if (errno == EEXIST) {
        existing.push_back(names.frame);
        continue;
      }
      if (error != nullptr) *error = names.frame + ": " + why;
      return std::nullopt;
    }
    if (!frontends::write_png_file((folder / names.four_by_three).string(), four_by_three,
                                   Overwrite::No, &why)) {
      if (error != nullptr) *error = names.four_by_three + ": " + why;
      std::error_code ignored;
      if (errno == EEXIST) {
        std::filesystem::remove(folder / names.frame, ignored);
        existing.push_back(names.four_by_three);
        continue;
      }
      return std::nullopt;
    }
    return names;
  }
  if (error != nullptr) *error = "no free screenshot number";
  return std::nullopt;
}

}  // namespace pc::window
