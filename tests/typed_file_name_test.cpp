// Host files named by what the editor's user types: relative to the
// working folder inside it, from the root outside, in code page 437, at
// most 255 characters, and only where typing the name reaches that file.
#include "frontends/common/typed_file_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// "{dir}" in a case stands for the scratch folder; the working folder is
// its "run" folder.
std::string Expand(std::string text, const fs::path& dir) {
  const std::string key = "{dir}";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key)) {
    text.replace(at, key.size(), dir.string());
  }
  return text;
}

struct NameCase {
  std::string name;
  // Made below the scratch folder: a name ending in '/' is a folder, one
  // with " -> " a link to what follows, any other a file.
  std::vector<std::string> entries;
  std::string given;                   // the path given, from the working folder
  std::optional<std::string> file;     // typed_file_name: the name typed (code page 437)
  std::optional<std::string> picture;  // typed_picture_name
  std::string why;                     // in the reason when either gives nothing
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.name; }

class TypedFileName : public ::testing::TestWithParam<NameCase> {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "run");
    for (const std::string& entry : GetParam().entries) {
      const std::size_t arrow = entry.find(" -> ");
      const fs::path path = dir_ / entry.substr(0, arrow);
      fs::create_directories(path.parent_path());
      if (arrow != std::string::npos) {
        fs::create_symlink(entry.substr(arrow + 4), path);
      } else if (entry.back() == '/') {
        fs::create_directories(path);
      } else {
        std::ofstream(path) << entry;  // each file's content is its own
      }
    }
    dir_.Enter("run");
  }

  test_support::TempFolder dir_{"typed_file_name"};
};

TEST_P(TypedFileName, NamesTheFileAsItIsTyped) {
  const NameCase& c = GetParam();
  const std::string given = Expand(c.given, dir_.path());
  std::string why_file;
  std::string why_picture;
  const auto file = frontends::typed_file_name(given, why_file);
  const auto picture = frontends::typed_picture_name(given, why_picture);
  const auto expand = [this](const std::optional<std::string>& s) -> std::optional<std::string> {
    if (!s) return std::nullopt;
    return Expand(*s, dir_.path());
  };
  EXPECT_EQ(file, expand(c.file)) << why_file;
  EXPECT_EQ(picture, expand(c.picture)) << why_picture;
  if (!c.file) {
    EXPECT_NE(why_file.find(c.why), std::string::npos) << why_file;
  }
  if (!c.picture) {
    EXPECT_NE(why_picture.find(c.why), std::string::npos) << why_picture;
  }
}

const std::string k100(100, 'd');
// 255 characters from the working folder: two folders of 100, then 53
// characters (the last a ü, two bytes in UTF-8).
const std::string kAt255 = k100 + "/" + k100 + "/" + std::string(52, 'p') + "\xC3\xBC";
const std::string kOver255 = k100 + "/" + k100 + "/" + std::string(53, 'p') + "\xC3\xBC";

INSTANTIATE_TEST_SUITE_P(
    Names, TypedFileName,
    ::testing::Values(
        NameCase{"Inside", {"run/a.pic"}, "a.pic", "a.pic", "a.pic", ""},
        NameCase{"InAFolderInside", {"run/sub/a.pic"}, "sub/a.pic", "sub/a.pic", "sub/a.pic", ""},
        NameCase{"GivenFromTheRootInside",
                 {"run/sub/a.pic"},
                 "{dir}/run/sub/a.pic",
                 "sub/a.pic",
                 "sub/a.pic",
                 ""},
        NameCase{
            "DotsTidied", {"run/sub/a.pic"}, "./sub/../sub/./a.pic", "sub/a.pic", "sub/a.pic", ""},
        NameCase{
            "Outside", {"out/b.bmp"}, "../out/b.bmp", "{dir}/out/b.bmp", "{dir}/out/b.bmp", ""},
        NameCase{"CaseKept",
                 {"run/Cross.PIC", "run/cross.pic"},
                 "Cross.PIC",
                 "Cross.PIC",
                 "Cross.PIC",
                 ""},
        NameCase{"Accents",
                 {"run/gr\xC3\xBCn.bmp"},
                 "gr\xC3\xBCn.bmp",
                 "gr\x81n.bmp",
                 "gr\x81n.bmp",
                 ""},
        NameCase{"BoxDrawing",
                 {"run/\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97.pic"},
                 "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97.pic",
                 "\xC9\xCD\xBB.pic",
                 "\xC9\xCD\xBB.pic",
                 ""},
        NameCase{"OutsideTheCodePage",
                 {"run/\xE2\x82\xAC.bmp"},
                 "\xE2\x82\xAC.bmp",
                 std::nullopt,
                 std::nullopt,
                 "(U+20AC) is not a character of code page 437"},
        NameCase{"NotUtf8",
                 {"run/\xFF.pic"},
                 "\xFF.pic",
                 std::nullopt,
                 std::nullopt,
                 "not UTF-8 (byte 0xFF)"},
        NameCase{"ControlCode",
                 {"run/a\tb.pic"},
                 "a\tb.pic",
                 std::nullopt,
                 std::nullopt,
                 "control character 0x09"},
        NameCase{
            "Backslash", {"run/a\\b.pic"}, "a\\b.pic", std::nullopt, std::nullopt, "backslash"},
        NameCase{"At255Characters",
                 {"run/" + kAt255},
                 kAt255,
                 k100 + "/" + k100 + "/" + std::string(52, 'p') + "\x81",
                 k100 + "/" + k100 + "/" + std::string(52, 'p') + "\x81",
                 ""},
        NameCase{"Over255Characters",
                 {"run/" + kOver255},
                 kOver255,
                 std::nullopt,
                 std::nullopt,
                 "256 characters long"},
        NameCase{
            "Missing", {}, "none.pic", std::nullopt, std::nullopt, "No such file or directory"},
        NameCase{"Folder", {"run/pictures/"}, "pictures", "pictures", std::nullopt, "folder"},
        NameCase{"Hidden", {"run/.h.pic"}, ".h.pic", ".h.pic", std::nullopt, "begins with a dot"},
        NameCase{"ThroughALink",
                 {"out/deep/c.pic", "run/lnk -> ../out/deep"},
                 "lnk/c.pic",
                 "lnk/c.pic",
                 "lnk/c.pic",
                 ""},
        // The link's ".." leaves the folder it points to, not the link's:
        // the tidied name would reach the other c.pic.
        NameCase{"ALinkFollowedByDots",
                 {"out/c.pic", "out/deep/", "run/c.pic", "run/lnk -> ../out/deep"},
                 "lnk/../c.pic",
                 "{dir}/out/c.pic",
                 "{dir}/out/c.pic",
                 ""}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
