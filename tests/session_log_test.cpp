// The session kept in a file as it goes, and restored from it: the
// program goes to the file's last rest, reading the bytes the session's
// loads read (the file is gone meanwhile); a file cut short or damaged
// restores up to its last good rest and says so, and one of another
// version says so.
#include "frontends/common/session_log.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "editor/paint_class.h"
#include "frontends/common/session_recorder.h"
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
                       .work_in_folder = true,
                       .heap_released = true}) {}

  // Runs the session, keeping it in a file; its bytes.
  std::string Kept(test_support::SessionRun& run) {
    const int fd = ::memfd_create("session_log_test", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    frontends::SessionLogWriter log(
        [fd](std::string_view b) {
          return ::write(fd, b.data(), b.size()) == static_cast<ssize_t>(b.size());
        },
        "1.0");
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
  test_support::RestState Restored(const frontends::ReadSession& read, bool* failed = nullptr) {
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
  const std::optional<frontends::ReadSession> read = frontends::read_session_log(bytes, "1.0");
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->damaged);
  EXPECT_FALSE(read->other_version);
  EXPECT_EQ(read->kept.rests.size(), run.at_rests.size());
  EXPECT_EQ(test_support::FirstDifference(run.at_rests.back(), Restored(*read)), "");
  EXPECT_EQ(test_support::FirstDifference(run.at_stop, run.at_rests.back()), "");
}

// A window that records (--record) and restores a session: the recording
// begins again with the restore and holds what the program read since it
// started anew, so that a fresh run of it comes to the restored rest.
TEST_F(SessionLogTest, ARecordingMadeAcrossARestoreReplaysToTheRestoredRest) {
  { std::ofstream(folder() / "p.pic", std::ios::binary) << "3\r\n2\r\n1 2 3 \r\n4 5 6 \r\n"; }
  test_support::SessionRun kept;
  const std::optional<frontends::ReadSession> read = frontends::read_session_log(Kept(kept), "1.0");
  ASSERT_TRUE(read.has_value());
  std::string recording;
  std::size_t restarts = 0;
  frontends::SessionRecorder recorder([&recording](std::string_view line) { recording += line; },
                                      "session log test");
  recorder.set_restart([&] {
    ++restarts;
    recording.clear();
    return true;
  });
  test_support::SessionRunHooks hooks;
  hooks.at_pass = [&](std::uint64_t pass, frontends::SessionSteps& steps) {
    if (pass != 3) return;
    steps.set_watcher(&recorder);
    steps.on_start_over = [&recorder] { recorder.begin_again(); };
    steps.restore(read->kept);
  };
  // The pointer moves before the restore: no step, and not in the
  // session that takes the place of this one.
  const test_support::SessionRun restored =
      test_support::RunWithSteps("move 100 100\npasses 3\nsettle\n", hooks);
  ASSERT_EQ(restored.status, 2);
  EXPECT_EQ(restarts, 1u);
  EXPECT_TRUE(recording.starts_with("# session log test\n")) << recording;
  const test_support::FreshRun fresh = test_support::RunFresh(recording);
  ASSERT_EQ(fresh.status, 2);
  EXPECT_EQ(test_support::FirstDifference(kept.at_rests.back(), fresh.state), "") << recording;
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
    const std::optional<frontends::ReadSession> read = frontends::read_session_log(d.bytes, "1.0");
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
  std::optional<frontends::ReadSession> read = frontends::read_session_log(bytes, "1.0");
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
  std::string bytes;
  std::size_t writes = 0;
  frontends::SessionLogWriter log(
      [&](std::string_view b) {
        bytes += b;
        ++writes;
        return true;
      },
      "1.0");
  const std::size_t head = bytes.size();
  frontends::SessionSteps::Rest first;
  log.rest(first);
  const std::size_t after_first = bytes.size();
  EXPECT_GT(after_first, head);
  const std::size_t writes_before = writes;
  for (int i = 0; i < 3; ++i) {
    log.input(frontends::SessionSteps::SeenInput::mouse(5, 0, 2 * (10 + i), 20 + i));
  }
  EXPECT_EQ(bytes.size(), after_first) << "an input was written before a rest came";
  frontends::SessionSteps::Rest second;
  second.poll = 100;
  second.inputs = 3;
  log.rest(second);
  EXPECT_EQ(writes, writes_before + 1) << "the inputs and the rest after them in one write";
  const std::optional<frontends::ReadSession> read = frontends::read_session_log(bytes, "1.0");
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
  const std::size_t before_moves = bytes.size();
  for (int i = 0; i < 1000; ++i) log.input(frontends::SessionSteps::SeenInput::mouse(1, 0, 0, 0));
  EXPECT_GE(bytes.size() - before_moves, 4096u);
  EXPECT_FALSE(log.failed());
}

TEST_F(SessionLogTest, SaysWhenTheFileIsOfAnotherVersionOrNoneAtAll) {
  { std::ofstream(folder() / "p.pic", std::ios::binary) << "1\r\n1\r\n9 \r\n"; }
  test_support::SessionRun run;
  const std::string bytes = Kept(run);
  const std::optional<frontends::ReadSession> other = frontends::read_session_log(bytes, "2.0");
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(other->other_version);
  EXPECT_FALSE(frontends::read_session_log("", "1.0").has_value());
  EXPECT_FALSE(frontends::read_session_log("some other file\n", "1.0").has_value());
  // The line alone: no rest to go to.
  EXPECT_FALSE(frontends::read_session_log(bytes.substr(0, bytes.find('\n') + 1), "1.0"));
}

}  // namespace
