// The window's session folder: $XDG_RUNTIME_DIR/paint13, made private,
// or, where that cannot be had or is not the user's alone, a private
// temporary folder of $TMPDIR that goes when the program ends; and the
// files written into it, named so that the editor's Load finds them. Each
// case runs in a child process, since the folder is made once a run.
#include "frontends/sdl/session_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

namespace pc::window {
namespace {

namespace fs = std::filesystem;

unsigned mode_of(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

struct FolderCase {
  std::string name;
  // What stands at $XDG_RUNTIME_DIR/paint13 first: nothing, a folder open
  // to others, a link to a private folder; or no XDG_RUNTIME_DIR at all.
  enum class Runtime { kUnset, kEmpty, kOpenFolder, kLink } runtime;
  bool in_runtime;  // the folder is $XDG_RUNTIME_DIR/paint13
};

std::ostream& operator<<(std::ostream& out, const FolderCase& c) { return out << c.name; }

// In the child: makes the folder and writes into it; 0 when all is as
// it should be, else the number of the check that failed.
int MakeAndWrite(const FolderCase& c, const fs::path& runtime, const fs::path& tmp) {
  const fs::path in_runtime = runtime / "paint13";
  if (c.runtime == FolderCase::Runtime::kUnset) {
    ::unsetenv("XDG_RUNTIME_DIR");
  } else {
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  ::setenv("TMPDIR", tmp.c_str(), 1);
  std::string why;
  const auto folder = session_folder(why);
  if (!folder) return 10;
  const fs::path want_parent = c.in_runtime ? runtime : tmp;
  if (folder->parent_path() != want_parent) return 11;
  if (c.in_runtime && *folder != in_runtime) return 12;
  if (!fs::is_directory(*folder) || mode_of(*folder) != 0700) return 13;
  // A name that is not the editor's to type becomes one it types,
  // never hidden; a second file of that name replaces the first.
  const std::uint8_t first[] = {1, 2, 3};
  const std::uint8_t second[] = {4, 5};
  const auto one = write_session_file(".gr\xC3\xBCn photo.bmp", first, 3, why);
  const auto two = write_session_file(".gr\xC3\xBCn photo.bmp", second, 2, why);
  if (!one || !two || *one != *two) return 14;
  if (one->filename() != "gr__n_photo.bmp") return 15;
  std::ifstream in(*two, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes != std::string("\x04\x05", 2)) return 16;
  if ((mode_of(*two) & 077) != 0) return 17;
  // Asked again, the same folder.
  const auto again = session_folder(why);
  return again && *again == *folder ? 0 : 18;
}

class SessionFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SessionFolder, IsTheUsersAloneAndHoldsTheFilesWrittenInto) {
  const FolderCase& c = GetParam();
  const test_support::TempFolder runtime("paint13_runtime");
  const test_support::TempFolder tmp("paint13_tmp");
  const fs::path in_runtime = runtime.path() / "paint13";
  if (c.runtime == FolderCase::Runtime::kOpenFolder) {
    fs::create_directory(in_runtime);
    fs::permissions(in_runtime, fs::perms(0755));
  }
  if (c.runtime == FolderCase::Runtime::kLink) {
    fs::create_directory(runtime.path() / "elsewhere");
    fs::permissions(runtime.path() / "elsewhere", fs::perms(0700));
    fs::create_directory_symlink(runtime.path() / "elsewhere", in_runtime);
  }
  // The child writes into the folders made here, which the checks below
  // read: it is forked (no other thread runs in this test), not started anew.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(std::exit(MakeAndWrite(c, runtime.path(), tmp.path())), ::testing::ExitedWithCode(0),
              "");
  // The temporary folder went with the program; the runtime one stays.
  EXPECT_TRUE(fs::is_empty(tmp.path()));
  EXPECT_EQ(fs::is_regular_file(in_runtime / "gr__n_photo.bmp"), c.in_runtime);
}

INSTANTIATE_TEST_SUITE_P(
    Window, SessionFolder,
    ::testing::Values(FolderCase{"InTheRuntimeFolder", FolderCase::Runtime::kEmpty, true},
                      FolderCase{"NoRuntimeFolder", FolderCase::Runtime::kUnset, false},
                      FolderCase{"RuntimeFolderOpenToOthers", FolderCase::Runtime::kOpenFolder,
                                 false},
                      FolderCase{"RuntimeFolderALink", FolderCase::Runtime::kLink, false}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace pc::window
