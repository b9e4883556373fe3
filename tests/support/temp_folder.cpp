/*
 * Makes a uniquely named folder for a test, then at the end returns to the earlier working folder
 * and deletes it.
 */
#include "support/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace test_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view prefix) : old_working_folder_(fs::current_path()) {
  std::string name = (fs::temp_directory_path() / prefix).string() + ".XXXXXX";
  // mkdtemp writes the chosen characters into name itself, so name is the real path afterwards.
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
  }
  path_ = name;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Leaves the folder before it is removed.
  fs::current_path(old_working_folder_, ignored);
  // A test may have taken its own permissions away to see a refusal.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void TempFolder::Enter(const fs::path& inside) const { fs::current_path(path_ / inside); }

}  // namespace test_support
