// paint13 --record FILE: each line of the script is in the file as soon as
// it is written, so a session that is killed leaves what it recorded.
#include "frontends/sdl/session_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

namespace pc::window {
namespace {

namespace fs = std::filesystem;

std::string OnDisk(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SessionFile, EveryLineIsOnDiskAsSoonAsItIsWritten) {
  const test_support::TempFolder folder("paint13_session_file");
  const fs::path path = folder / "session.script";
  std::string error;
  auto recorder = record_session_to(path.string(), error);
  ASSERT_NE(recorder, nullptr) << error;
  EXPECT_TRUE(OnDisk(path).starts_with("# paint13 session")) << "the heading is there at once";
  recorder->note("one more");
  EXPECT_TRUE(OnDisk(path).ends_with("# one more\n")) << OnDisk(path);
}

TEST(SessionFile, AFileThatCannotBeMadeIsRefusedWithTheReason) {
  std::string error;
  EXPECT_EQ(record_session_to("/no/such/folder/session.script", error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace pc::window
