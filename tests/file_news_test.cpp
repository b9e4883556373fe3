// The news of the picture files: a save that goes through and a load that
// replaces the picture tell the file watcher the name the program gave
// and the file's size; a failed save, a missing file and a refused file
// tell nothing. The commands run in process; a message they show waits
// for a key queued beforehand.
#include "platform/file_news.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "editor/paint_class.h"
#include "editor/picture_file_commands.h"
#include "picture_files/safe_save.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"
#include "support/key_poll_camera.h"

namespace {

constexpr std::uint16_t kEnterKey = 0x1C0D;

struct Told {
  pc::FileNews::Kind kind;
  std::string name;
  std::uint64_t bytes;
};

class Recorder final : public pc::FileWatcher {
 public:
  void file_done(const pc::FileNews& news) override {
    told.push_back({news.kind, std::string(news.name), news.bytes});
  }
  std::vector<Told> told;
};

enum class Before { Nothing, SavedPic, SavedBmp, Junk };
enum class Command { SavePic, SaveBmp, LoadPic, LoadBmp };

struct NewsCase {
  std::string name;
  Before before;  // what the file holds first
  Command command;
  bool save_fails = false;  // the save's rename fails
  bool told = false;        // whether the watcher hears of it
};

std::ostream& operator<<(std::ostream& out, const NewsCase& c) { return out << c.name; }

class FileNewsTest : public test_support::EditorFixture,
                     public ::testing::WithParamInterface<NewsCase> {
 protected:
  FileNewsTest()
      : EditorFixture({.canvas = test_support::EditorSetup::Canvas{3, 2},
                       .frontend = &camera_,
                       .folder = "file_news_test"}) {}
  void SetUp() override {
    EditorFixture::SetUp();
    calls_ = picture_files::save_system_calls();
    pc::set_file_watcher(&recorder_);
  }
  void TearDown() override {
    pc::set_file_watcher(nullptr);
    picture_files::save_system_calls() = calls_;
    EditorFixture::TearDown();
  }

  static const std::uint8_t* Name(const std::string& path) {
    return reinterpret_cast<const std::uint8_t*>(path.c_str());
  }

  test_support::KeyPollCamera camera_;
  Recorder recorder_;
  picture_files::SaveSystemCalls calls_{};
};

TEST_P(FileNewsTest, TellsOfWhatWentThrough) {
  const NewsCase& c = GetParam();
  const std::string path = PathOf("picture");
  Paint->Cell[1][1] = 7;
  // (A new canvas has 15 everywhere.)
  switch (c.before) {
    case Before::Nothing:
      break;
    case Before::SavedPic:
      SavePicFile(Name(path));
      break;
    case Before::SavedBmp:
      SaveBmpFile(Name(path));
      break;
    case Before::Junk:
      std::ofstream(path, std::ios::binary) << "neither a PIC nor a BMP";
      break;
  }
  recorder_.told.clear();
  if (c.save_fails) {
    picture_files::save_system_calls().rename = [](const char*, const char*) { return -1; };
  }
  // For the message of a failure, which waits for a key.
  ASSERT_TRUE(pc::push_key(kEnterKey));

  switch (c.command) {
    case Command::SavePic:
      SavePicFile(Name(path));
      break;
    case Command::SaveBmp:
      SaveBmpFile(Name(path));
      break;
    case Command::LoadPic:
      LoadPicFile(Name(path));
      break;
    case Command::LoadBmp:
      LoadBmpFile(Name(path));
      break;
  }

  if (!c.told) {
    EXPECT_TRUE(recorder_.told.empty()) << "told of " << recorder_.told.size() << " files";
    EXPECT_TRUE(camera_.taken()) << "no message showed the failure";
    return;
  }
  EXPECT_FALSE(camera_.taken()) << "a message showed";
  ASSERT_EQ(recorder_.told.size(), 1u);
  const Told& told = recorder_.told[0];
  const bool save = c.command == Command::SavePic || c.command == Command::SaveBmp;
  EXPECT_EQ(told.kind, save ? pc::FileNews::Kind::Written : pc::FileNews::Kind::Read);
  EXPECT_EQ(told.name, path);
  EXPECT_EQ(told.bytes, std::filesystem::file_size(path));
  if (!save) {
    // The load has replaced the picture by then: the cell painted before
    // the file was saved is in it.
    ASSERT_NE(Paint, nullptr);
    EXPECT_EQ(Paint->Cell[1][1], 7);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FileNewsTest,
    ::testing::Values(
        NewsCase{"SavedPic", Before::Nothing, Command::SavePic, false, true},
        NewsCase{"SavedBmp", Before::Nothing, Command::SaveBmp, false, true},
        NewsCase{"SavedOverAnOldFile", Before::SavedBmp, Command::SavePic, false, true},
        NewsCase{"LoadedPic", Before::SavedPic, Command::LoadPic, false, true},
        NewsCase{"LoadedBmp", Before::SavedBmp, Command::LoadBmp, false, true},
        NewsCase{"FailedSave", Before::Nothing, Command::SavePic, true, false},
        NewsCase{"FailedSaveOverAnOldFile", Before::SavedPic, Command::SaveBmp, true, false},
        NewsCase{"MissingPic", Before::Nothing, Command::LoadPic, false, false},
        NewsCase{"MissingBmp", Before::Nothing, Command::LoadBmp, false, false},
        NewsCase{"RefusedPic", Before::Junk, Command::LoadPic, false, false},
        NewsCase{"RefusedBmp", Before::Junk, Command::LoadBmp, false, false},
        NewsCase{"BmpLoadedAsPic", Before::SavedBmp, Command::LoadPic, false, false}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(FileNews, NoWatcherHearsNothing) {
  Recorder recorder;
  pc::set_file_watcher(&recorder);
  pc::tell_file_written("a.pic", 10);
  pc::set_file_watcher(nullptr);
  pc::tell_file_read("b.pic", 20);
  ASSERT_EQ(recorder.told.size(), 1u);
  EXPECT_EQ(recorder.told[0].name, "a.pic");
  EXPECT_EQ(recorder.told[0].bytes, 10u);
  EXPECT_EQ(pc::file_watcher(), nullptr);
}

}  // namespace
