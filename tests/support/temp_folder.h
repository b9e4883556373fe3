// A fresh folder of the system's temporary folder for one test, made with
// a name no other run can have (even one of another build at the same
// time) and removed with everything in it when the test is done. While it
// lives the working folder may be moved into it; it goes back to where it
// was when the folder was made.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

class TempFolder {
 public:
  // Makes PREFIX.XXXXXX (six random characters) in the temporary folder;
  // throws std::system_error when it cannot.
  explicit TempFolder(std::string_view prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The full name of `name` inside, as the file commands take it.
  std::string PathOf(const std::string& name) const { return (path_ / name).string(); }

  // Makes the folder (or `inside`, a folder in it) the working folder.
  void Enter(const std::filesystem::path& inside = {}) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path old_working_folder_;
};

}  // namespace test_support
