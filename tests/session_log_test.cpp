// The session kept in a file as it goes, and restored from it: the
// program goes to the file's last rest, reading the bytes the session's
// loads read (the file is gone meanwhile); a file cut short or damaged
// restores up to its last good rest and says so, and one of another
// version says so.
#include "frontends/sdl/session_log.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/paint_class.h"
#include "platform/heap.h"
#include "support/editor_fixture.h"
#include "support/rest_state.h"
#include "support/session_run.h"

namespace {

namespace fs = std::filesystem;

class SessionLogTest : public test_support::EditorFixture {
 protected:
  SessionLogTest()
      : EditorFixture({.machine = test_support::EditorSetup::kReset,
                       .folder = "session_log_test",
                       .work_in_folder = true}) {}
  void TearDown() override {
    pc::heap_release_all();
    Paint = nullptr;
    EditorFixture::TearDown();
  }

  // Runs the session, keeping it in a file; its bytes.
  std::string Kept(test_support::SessionRun& run) {
    const int fd = ::memfd_create("session_log_test", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    pc::window::SessionLogFile log(fd, "1.0");
    test_support::SessionRunHooks hooks;
    hooks.log = &log;
    run = test_support::RunWithSteps(kSession, hooks);
    EXPECT_FALSE(log.failed());
    std::string bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    return bytes;
  }

  // A session restored from `read`: the state once it has gone there.
  test_support::RestState Restored(const pc::window::ReadSession& read, bool* failed = nullptr) {
    test_support::SessionRunHooks hooks;
    hooks.at_pass = [&read](std::uint64_t pass, frontends::SessionSteps& steps) {
      if (pass == 1) steps.restore(read.kept);
    };
    const test_support::SessionRun run = test_support::RunWithSteps("passes 3\nsettle\n", hooks);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.carried_out, 0u);
    EXPECT_EQ(run.restore_failed, failed != nullptr && *failed);
    return run.at_stop;
  }

  // A load, paints, an undo and a redo, a picked colour, the format switched.
  static constexpr const char* kSession =
      "key l\ntype p.pic\nkey Enter\nsettle\n"
      "click 1 1\npasses 2\nclick 5 1\npasses 2\nundo\nredo\nundo\n"
      "click 259 139\npasses 2\nclick 9 5\npasses 2\nkey Tab\nsettle\npasses 2\n";
};

TEST_F(SessionLogTest, RestoresTheLastRestWithTheBytesItsLoadsRead) {
  { std::ofstream(folder() / "p.pic", std::ios::binary) << "3\r\n2\r\n1 2 3 \r\n4 5 6 \r\n"; }
  test_support::SessionRun run;
  const std::string bytes = Kept(run);
  ASSERT_EQ(run.status, 2);
  ASSERT_FALSE(run.at_rests.empty());
  fs::remove(folder() / "p.pic");
  const std::optional<pc::window::ReadSession> read = pc::window::read_session_log(bytes, "1.0");
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->damaged);
  EXPECT_FALSE(read->other_version);
  EXPECT_EQ(read->kept.rests.size(), run.at_rests.size());
  EXPECT_EQ(test_support::FirstDifference(run.at_rests.back(), Restored(*read)), "");
  EXPECT_EQ(test_support::FirstDifference(run.at_stop, run.at_rests.back()), "");
}

TEST_F(SessionLogTest, AFileCutShortOrDamagedRestoresUpToItsLastGoodRest) {
  { std::ofstream(folder() / "p.pic", std::ios::binary) << "3\r\n2\r\n1 2 3 \r\n4 5 6 \r\n"; }
  test_support::SessionRun run;
  const std::string bytes = Kept(run);
  ASSERT_GE(run.at_rests.size(), 3u);
  struct Damage {
    const char* name;
    std::string bytes;
  };
  std::string flipped = bytes;
  flipped[bytes.size() * 2 / 3] = static_cast<char>(flipped[bytes.size() * 2 / 3] ^ 0x40);
  const Damage cases[] = {
      {"cut in its last record", bytes.substr(0, bytes.size() - 1)},
      {"cut at two thirds", bytes.substr(0, bytes.size() * 2 / 3)},
      {"a byte changed at two thirds", flipped},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    const std::optional<pc::window::ReadSession> read =
        pc::window::read_session_log(d.bytes, "1.0");
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->damaged);
    const std::size_t rests = read->kept.rests.size();
    ASSERT_GE(rests, 1u);
    ASSERT_LE(rests, run.at_rests.size());
    EXPECT_EQ(test_support::FirstDifference(run.at_rests[rests - 1], Restored(*read)), "");
  }
}

TEST_F(SessionLogTest, ASessionThatGoesAnotherWayStartsTheProgramAnew) {
  // A file whose inputs were changed with their checks: the replay goes
  // another way than the rests say, and the program starts as at first.
  { std::ofstream(folder() / "p.pic", std::ios::binary) << "1\r\n1\r\n9 \r\n"; }
  test_support::SessionRun run;
  const std::string bytes = Kept(run);
  std::optional<pc::window::ReadSession> read = pc::window::read_session_log(bytes, "1.0");
  ASSERT_TRUE(read.has_value());
  ASSERT_FALSE(read->kept.inputs.empty());
  const frontends::SessionSteps::SeenInput first = read->kept.inputs.front();
  read->kept.inputs.front() = frontends::SessionSteps::SeenInput::wait(first.gap() + 1000000);
  bool failed = true;
  EXPECT_EQ(
      test_support::FirstDifference(test_support::RunFresh("").state, Restored(*read, &failed)),
      "");
}

// Inputs go to the file with the record after them that is not an input,
// in their order, or once a few kilobytes of them wait.
TEST_F(SessionLogTest, InputsAreWrittenWithTheRestAfterThem) {
  const int fd = ::memfd_create("session_log_test", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  const auto size = [fd] { return ::lseek(fd, 0, SEEK_END); };
  pc::window::SessionLogFile log(fd, "1.0");
  const off_t head = size();
  frontends::SessionSteps::Rest first;
  log.rest(first);
  const off_t after_first = size();
  EXPECT_GT(after_first, head);
  for (int i = 0; i < 3; ++i) {
    log.input(frontends::SessionSteps::SeenInput::mouse(5, 0, 2 * (10 + i), 20 + i));
  }
  EXPECT_EQ(size(), after_first) << "an input was written before a rest came";
  frontends::SessionSteps::Rest second;
  second.poll = 100;
  second.inputs = 3;
  log.rest(second);
  std::string bytes(static_cast<std::size_t>(size()), '\0');
  ASSERT_EQ(::pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  const std::optional<pc::window::ReadSession> read = pc::window::read_session_log(bytes, "1.0");
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->damaged);
  ASSERT_EQ(read->kept.rests.size(), 2u);
  ASSERT_EQ(read->kept.inputs.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read->kept.inputs[static_cast<std::size_t>(i)].x2(), 2 * (10 + i));
    EXPECT_EQ(read->kept.inputs[static_cast<std::size_t>(i)].y(), 20 + i);
  }
  // A long stretch of moves does not wait in memory for ever: 10 bytes a
  // record, 1,000 of them.
  const off_t before_moves = size();
  for (int i = 0; i < 1000; ++i) log.input(frontends::SessionSteps::SeenInput::mouse(1, 0, 0, 0));
  EXPECT_GE(size() - before_moves, 4096);
  EXPECT_FALSE(log.failed());
  ::close(fd);
}

TEST_F(SessionLogTest, SaysWhenTheFileIsOfAnotherVersionOrNoneAtAll) {
  { std::ofstream(folder() / "p.pic", std::ios::binary) << "1\r\n1\r\n9 \r\n"; }
  test_support::SessionRun run;
  const std::string bytes = Kept(run);
  const std::optional<pc::window::ReadSession> other = pc::window::read_session_log(bytes, "2.0");
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(other->other_version);
  EXPECT_FALSE(pc::window::read_session_log("", "1.0").has_value());
  EXPECT_FALSE(pc::window::read_session_log("some other file\n", "1.0").has_value());
  // The line alone: no rest to go to.
  EXPECT_FALSE(pc::window::read_session_log(bytes.substr(0, bytes.find('\n') + 1), "1.0"));
}

}  // namespace
