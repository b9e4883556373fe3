// paint13 --record FILE: each line of the script is in the file as soon as
// it is written, so a session that is killed leaves what it recorded.
#include "frontends/sdl/session_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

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

TEST(SessionFile, AFileThatTakesNoLineIsRefusedWithTheReason) {
  std::string error;
  EXPECT_EQ(record_session_to("/dev/full", error), nullptr);
  EXPECT_EQ(error, std::strerror(ENOSPC));
}

// A pipe whose reader goes after the heading: the next line fails, which
// is told once, and nothing more is tried (SIGPIPE is ignored, as the
// window's main does).
TEST(SessionFile, ALineThatCannotBeWrittenStopsTheRecordingOnce) {
  const test_support::TempFolder folder("paint13_session_pipe");
  const fs::path path = folder / "session.fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const auto old_handler = std::signal(SIGPIPE, SIG_IGN);
  std::thread reader([&path] {
    std::ifstream in(path);
    // The heading's two lines.
    std::string heading;
    std::getline(in, heading);
    std::getline(in, heading);
  });
  std::vector<std::string> told;
  std::string error;
  auto recorder = record_session_to(path.string(), error,
                                    [&told](const std::string& why) { told.push_back(why); });
  reader.join();
  ASSERT_NE(recorder, nullptr) << error;
  recorder->note("after the reader went");
  recorder->note("and another");
  std::signal(SIGPIPE, old_handler);
  EXPECT_EQ(told, std::vector<std::string>{std::strerror(EPIPE)});
}

// A recording that begins again (a session restored replaces the one so
// far): a file starts anew with its heading; a pipe, which cannot take
// back what it was given, stops the recording and says why.
TEST(SessionFile, BeginningAgainEmptiesAFileAndStopsAPipe) {
  const test_support::TempFolder folder("paint13_session_again");
  const fs::path path = folder / "session.script";
  std::string error;
  auto recorder = record_session_to(path.string(), error);
  ASSERT_NE(recorder, nullptr) << error;
  const std::string heading = OnDisk(path);
  recorder->note("before the restore");
  recorder->begin_again();
  EXPECT_EQ(OnDisk(path), heading);
  recorder->note("after it");
  EXPECT_EQ(OnDisk(path), heading + "# after it\n");

  const fs::path fifo = folder / "session.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader takes lines up to an end mark written after the recording's
  // last line (the recording keeps its end of the pipe open).
  std::vector<std::string> seen;
  std::thread reader([&fifo, &seen] {
    std::ifstream in(fifo, std::ios::binary);
    for (std::string line; std::getline(in, line) && line != "end";) seen.push_back(line);
  });
  std::vector<std::string> told;
  auto piped = record_session_to(fifo.string(), error,
                                 [&told](const std::string& why) { told.push_back(why); });
  ASSERT_NE(piped, nullptr) << error;
  piped->note("before the restore");
  piped->begin_again();
  piped->note("after it");
  std::ofstream(fifo) << "end\n";
  reader.join();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("regular file"), std::string::npos) << told[0];
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], "# before the restore");
}

}  // namespace
}  // namespace pc::window
