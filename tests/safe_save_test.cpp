// Saving without losing the old file: WriteFile's temporary file,
// its flush to the disk and rename, the permissions it keeps, symbolic
// links, DOS names, devices and pipes (a pipe that no one reads must not
// hang the save), failed writes, flushes, closes and renames (made to fail
// through the call seam, by a file size limit that must not end the
// program, and on a full small tmpfs), content handed over a piece at a
// time (each piece written before the next is made), and how both writers tell the user
// that a picture was not saved: "Can not create file: <name>" on the
// console and again through ErrorMsg.
#include "picture_files/safe_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "editor/paint_class.h"
#include "editor/picture_file_commands.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"
#include "support/key_poll_camera.h"
#include "support/prompt_screens.h"
#include "support/screen_diff.h"
#include "support/script_run.h"

namespace {

namespace fs = std::filesystem;
using picture_files::WriteWholeFile;
using test_support::Screen;

constexpr std::uint16_t kEnterKey = 0x1C0D;

struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};

bool Write(const std::string& path, const std::string& data) {
  return WriteWholeFile(path.c_str(), data.data(), data.size());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void MakeFile(const std::string& path, const std::string& content, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << content;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The names in a folder.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Write seams: fail after `budget` bytes, or fail the close.
std::size_t write_budget = 0;
ssize_t WriteWithinBudget(int fd, const void* data, std::size_t size) {
  if (write_budget == 0) {
    errno = ENOSPC;
    return -1;
  }
  const std::size_t n = std::min(size, write_budget);
  write_budget -= n;
  return ::write(fd, data, n);
}
int FailingClose(int fd) {
  ::close(fd);
  errno = EIO;
  return -1;
}
int FailingFsync(int) {
  errno = EIO;
  return -1;
}
int FailingRename(const char*, const char*) {
  errno = EXDEV;
  return -1;
}

// Runs `body` in a child process and gives its exit status, or 128 plus
// the signal that ended it. An alarm ends a child that has not returned
// after `seconds`: a save that hangs fails the test instead of hanging it.
int InChild(const std::function<int()>& body, unsigned seconds = 30) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::alarm(seconds);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool HandlerIsDefault(int signal_number) {
  struct sigaction now {};
  return ::sigaction(signal_number, nullptr, &now) == 0 && now.sa_handler == SIG_DFL;
}

constexpr int kAlarmed = 128 + SIGALRM;

// A save needs no machine; the tests of what the writers tell the user
// bring the editor up as well (SaveReportTest).
class SafeSaveTest : public test_support::EditorFixture {
 protected:
  explicit SafeSaveTest(
      test_support::EditorSetup setup = {.machine = test_support::EditorSetup::kNotReset,
                                         .folder = "safe_save_test"})
      : EditorFixture(setup) {}
  void SetUp() override {
    EditorFixture::SetUp();
    saved_calls_ = picture_files::save_system_calls();
    saved_umask_ = ::umask(022);
  }
  void TearDown() override {
    picture_files::save_system_calls() = saved_calls_;
    ::umask(saved_umask_);
    EditorFixture::TearDown();
  }

  // A character device like the system's major:minor inside the test's
  // folder, so that a fault here can never replace the system's own node;
  // the system's node itself when not running as root (nothing could
  // replace it then); empty when neither is possible.
  std::string CharDevice(unsigned major, unsigned minor, const char* system_node) const {
    const std::string node = PathOf("device");
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0) {
      const int fd = ::open(node.c_str(), O_WRONLY);
      if (fd >= 0) {
        ::close(fd);
        return node;
      }
      ::unlink(node.c_str());
    }
    return ::geteuid() != 0 ? system_node : "";
  }

  picture_files::SaveSystemCalls saved_calls_{};
  mode_t saved_umask_ = 0;
};

TEST_F(SafeSaveTest, NewFileGetsContentAndModeLessUmask) {
  const std::string path = PathOf("new.bmp");
  ::umask(027);
  ASSERT_TRUE(Write(path, "hello"));
  EXPECT_EQ(ReadFile(path), "hello");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(Names(folder()), (std::set<std::string>{"new.bmp"}));
}

TEST_F(SafeSaveTest, EmptyContentMakesEmptyFile) {
  const std::string path = PathOf("empty");
  MakeFile(path, "old content");
  ASSERT_TRUE(Write(path, ""));
  EXPECT_EQ(ReadFile(path), "");
}

TEST_F(SafeSaveTest, ExistingFileIsReplacedAndKeepsItsMode) {
  const std::string path = PathOf("old.pic");
  MakeFile(path, std::string(1000, 'o'), 0604);
  ASSERT_TRUE(Write(path, "new"));
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(ModeOf(path), 0604u);
  EXPECT_EQ(Names(folder()), (std::set<std::string>{"old.pic"}));
}

TEST_F(SafeSaveTest, LongestNameIsReplaced) {
  const std::string path = PathOf(std::string(255, 'n'));
  MakeFile(path, "old");
  ASSERT_TRUE(Write(path, "new"));
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(Names(folder()).size(), 1u);
}

TEST_F(SafeSaveTest, RelativeNameIsWrittenInTheWorkingFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(folder());
  const bool ok = Write("plain.pic", "abc");
  fs::current_path(before);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ReadFile(PathOf("plain.pic")), "abc");
}

// --- DOS names ------------------------------------------------------------------

TEST_F(SafeSaveTest, DosNameIsWrittenInUtf8) {
  ASSERT_TRUE(Write(PathOf("bild-\x84\x94.bmp"), "umlauts"));
  EXPECT_EQ(ReadFile(PathOf("bild-äö.bmp")), "umlauts");
  EXPECT_EQ(Names(folder()), (std::set<std::string>{"bild-äö.bmp"}));
}

TEST_F(SafeSaveTest, DosNameReplacesTheFileOfAnyCase) {
  MakeFile(PathOf("cross1.pic"), "old", 0600);
  ASSERT_TRUE(Write(PathOf("CROSS1.PIC"), "new"));
  EXPECT_EQ(ReadFile(PathOf("cross1.pic")), "new");
  EXPECT_EQ(ModeOf(PathOf("cross1.pic")), 0600u);
  EXPECT_EQ(Names(folder()), (std::set<std::string>{"cross1.pic"}));
}

TEST_F(SafeSaveTest, NameWithAControlCodeCreatesNothing) {
  MakeFile(PathOf("a\x1b.pic"), "old");
  EXPECT_FALSE(Write(PathOf("a\x1b.pic"), "new"));
  EXPECT_FALSE(Write(PathOf("b\n.pic"), "new"));
  EXPECT_EQ(ReadFile(PathOf("a\x1b.pic")), "old");
  EXPECT_EQ(Names(folder()), (std::set<std::string>{"a\x1b.pic"}));
}

// --- Symbolic links -----------------------------------------------------------

struct LinkCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // link name -> what it holds
  std::string saved_as;                                    // the name given to the save
  std::string target;                                      // the file that must get the bytes
  bool target_exists;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SafeSaveLinkTest : public SafeSaveTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SafeSaveLinkTest, WritesThroughTheLinkAndKeepsIt) {
  const LinkCase& c = GetParam();
  fs::create_directory(PathOf("sub"));
  if (c.target_exists) MakeFile(PathOf(c.target), "old", 0600);
  for (const auto& [link, holds] : c.links) {
    const std::string text = holds.front() == '/' ? folder().string() + holds : holds;
    ASSERT_EQ(::symlink(text.c_str(), PathOf(link).c_str()), 0) << link;
  }

  ASSERT_TRUE(Write(PathOf(c.saved_as), "through"));

  EXPECT_EQ(ReadFile(PathOf(c.target)), "through");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PathOf(c.target))));
  // An existing target keeps its mode; a new one gets 0666 less the umask 022.
  EXPECT_EQ(ModeOf(PathOf(c.target)), c.target_exists ? 0600u : 0644u);
  for (const auto& [link, holds] : c.links) {
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(PathOf(link)))) << link << " is no longer a link";
  }
  // Nothing else appeared: only "sub", the links and the target.
  std::set<std::string> expected = {"sub"};
  for (const auto& [link, holds] : c.links) {
    if (link.rfind("sub/", 0) != 0) expected.insert(link);
  }
  if (c.target.rfind("sub/", 0) != 0) expected.insert(c.target);
  EXPECT_EQ(Names(folder()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeSaveLinkTest,
    ::testing::Values(
        // A leading '/' below stands for the test's folder.
        LinkCase{"AbsoluteLink", {{"link.bmp", "/target.bmp"}}, "link.bmp", "target.bmp", true},
        LinkCase{"RelativeLink", {{"link.bmp", "target.bmp"}}, "link.bmp", "target.bmp", true},
        LinkCase{"RelativeToTheLinksFolder",
                 {{"sub/link.bmp", "../target.bmp"}},
                 "sub/link.bmp",
                 "target.bmp",
                 true},
        LinkCase{"ChainOfLinks",
                 {{"first", "second"}, {"second", "sub/target.pic"}},
                 "first",
                 "sub/target.pic",
                 true},
        LinkCase{"DanglingLinkCreatesItsTarget",
                 {{"link.pic", "sub/new.pic"}},
                 "link.pic",
                 "sub/new.pic",
                 false}),
    CaseName());

TEST_F(SafeSaveTest, LinkLoopFails) {
  ASSERT_EQ(::symlink("b", PathOf("a").c_str()), 0);
  ASSERT_EQ(::symlink("a", PathOf("b").c_str()), 0);
  EXPECT_FALSE(Write(PathOf("a"), "x"));
  EXPECT_EQ(Names(folder()), (std::set<std::string>{"a", "b"}));
}

// --- Things that are not regular files ------------------------------------------

TEST_F(SafeSaveTest, NullDeviceIsWrittenInPlace) {
  const std::string node = CharDevice(1, 3, "/dev/null");
  if (node.empty()) GTEST_SKIP() << "cannot make a device node here";
  EXPECT_TRUE(Write(node, "discarded"));
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status(node)));
}

TEST_F(SafeSaveTest, FullDeviceFails) {
  const std::string node = CharDevice(1, 7, "/dev/full");
  if (node.empty()) GTEST_SKIP() << "cannot make a device node here";
  EXPECT_FALSE(Write(node, "no room"));
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status(node)));
}

TEST_F(SafeSaveTest, PipeIsWrittenInPlace) {
  const std::string fifo = PathOf("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const bool ok = Write(fifo, "through the pipe");
  char got[64] = {};
  const ssize_t n = ::read(reader, got, sizeof got - 1);
  ::close(reader);
  EXPECT_TRUE(ok);
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
}

TEST_F(SafeSaveTest, PipeWithoutReaderFailsAtOnce) {
  // Opening a pipe for writing waits for a reader, unless it is opened
  // without waiting.
  const std::string fifo = PathOf("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int status = InChild([&] { return Write(fifo, "no one reads this") ? 12 : 0; });
  EXPECT_NE(status, kAlarmed) << "the save waited for a reader";
  EXPECT_EQ(status, 0) << "12: the save claimed success";
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
}

TEST_F(SafeSaveTest, PipeWithASlowReaderGetsEveryByte) {
  // Several times what a pipe holds, read a little at a time.
  const std::string fifo = PathOf("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string data(300000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 251);
  std::string got;
  std::thread reading([&] {
    char chunk[4096];
    while (got.size() < data.size()) {
      struct pollfd ready {};
      ready.fd = reader;
      ready.events = POLLIN;
      if (::poll(&ready, 1, 5000) <= 0) break;
      const ssize_t n = ::read(reader, chunk, sizeof chunk);
      if (n > 0) got.append(chunk, static_cast<std::size_t>(n));
      if (n == 0 && !got.empty()) break;  // the writer has closed
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  const bool ok = Write(fifo, data);
  reading.join();
  ::close(reader);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(got == data) << got.size() << " of " << data.size() << " bytes arrived";
}

TEST_F(SafeSaveTest, PipeWhoseReaderStopsTakingBytesFails) {
  // The reader is there but never reads: once the pipe is full, the save
  // gives up after a short wait instead of waiting for good.
  const std::string fifo = PathOf("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int status = InChild([&] {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) return 11;
    return Write(fifo, std::string(1 << 20, 'p')) ? 12 : 0;
  });
  EXPECT_NE(status, kAlarmed) << "the save waited for good";
  EXPECT_EQ(status, 0) << "11: no reader; 12: the save claimed success";
}

TEST_F(SafeSaveTest, PipeWhoseReaderGoesAwayFailsWithoutEndingTheProgram) {
  const std::string fifo = PathOf("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int status = InChild([&] {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) return 11;
    // Reads a little, then closes its end while the save is writing.
    std::thread leaving([reader] {
      char chunk[4096];
      std::size_t taken = 0;
      while (taken < 8192) {
        const ssize_t n = ::read(reader, chunk, sizeof chunk);
        if (n > 0) taken += static_cast<std::size_t>(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ::close(reader);
    });
    const bool ok = Write(fifo, std::string(1 << 20, 'p'));
    leaving.join();
    if (ok) return 12;
    return HandlerIsDefault(SIGPIPE) ? 0 : 13;
  });
  EXPECT_NE(status, 128 + SIGPIPE) << "the program ended with SIGPIPE";
  EXPECT_EQ(status, 0) << "11: no reader; 12: the save claimed success; 13: SIGPIPE left ignored";
}

TEST_F(SafeSaveTest, FolderAsTargetFails) {
  fs::create_directory(PathOf("dir"));
  EXPECT_FALSE(Write(PathOf("dir"), "x"));
  EXPECT_FALSE(Write(PathOf("dir") + "/", "x"));
  EXPECT_TRUE(fs::is_empty(PathOf("dir")));
}

TEST_F(SafeSaveTest, MissingFolderFailsAndCreatesNothing) {
  EXPECT_FALSE(Write(PathOf("missing/x.bmp"), "x"));
  EXPECT_FALSE(Write("", "x"));
  EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(SafeSaveTest, ReadOnlyFileIsNotReplaced) {
  // As root the save runs as an ordinary user, who owns the folder but may
  // not write the file.
  const std::string path = PathOf("locked.pic");
  MakeFile(path, "keep", 0444);
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(::chown(folder().c_str(), 65534, 65534), 0);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (as_root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    ::_exit(Write(path, "new") ? 12 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot become an ordinary user here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a file the user may not write was replaced";
  EXPECT_EQ(ReadFile(path), "keep");
}

// --- Failed writes and closes -------------------------------------------------

struct FailureCase {
  const char* name;
  std::size_t write_budget;  // bytes the write seam lets through
  bool fail_close;
  bool fail_sync = false;
  bool fail_rename = false;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class SafeSaveFailureTest : public SafeSaveTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SafeSaveFailureTest, OldFileSurvivesAndNoTemporaryIsLeft) {
  const FailureCase& c = GetParam();
  const std::string path = PathOf("picture.bmp");
  MakeFile(path, "the old picture", 0640);
  write_budget = c.write_budget;
  picture_files::save_system_calls().write = WriteWithinBudget;
  if (c.fail_close) picture_files::save_system_calls().close = FailingClose;
  if (c.fail_sync) picture_files::save_system_calls().fsync = FailingFsync;
  if (c.fail_rename) picture_files::save_system_calls().rename = FailingRename;

  EXPECT_FALSE(Write(path, std::string(5000, 'n')));

  EXPECT_EQ(ReadFile(path), "the old picture");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(Names(folder()), (std::set<std::string>{"picture.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeSaveFailureTest,
                         ::testing::Values(FailureCase{"FirstWriteFails", 0, false},
                                           FailureCase{"WriteFailsHalfWay", 2500, false},
                                           FailureCase{"LastByteFails", 4999, false},
                                           FailureCase{"CloseFails", 5000, true},
                                           FailureCase{"SyncFails", 5000, false, true},
                                           FailureCase{"RenameFails", 5000, false, false, true}),
                         CaseName());

// --- Content given a piece at a time ---------------------------------------------

// The sizes of the writes made, in order.
std::vector<std::size_t> writes_made;
ssize_t RecordingWrite(int fd, const void* data, std::size_t size) {
  writes_made.push_back(size);
  return ::write(fd, data, size);
}

// A content of three pieces, each of which must have been written before
// the next is asked for; `fail_after` pieces, then a failure (3: none).
struct PieceContent {
  int fail_after = 3;
  bool streamed = true;  // every piece had reached write() before the next was asked for
  int calls = 0;
  bool operator()(picture_files::ByteSink& sink) {
    ++calls;
    static const std::string kPieces[] = {"ab", "cde", "f"};
    const std::size_t before = writes_made.size();
    for (int k = 0; k < 3; ++k) {
      if (k == fail_after) return false;
      if (writes_made.size() < before + static_cast<std::size_t>(k)) streamed = false;
      const std::string& piece = kPieces[k];
      if (!sink.Put(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size())) {
        return false;
      }
    }
    return true;
  }
};

enum class Target { kNewFile, kReplacedFile, kLinkedFile };
struct ContentCase {
  const char* name;
  Target target;
  int fail_after;
};
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class SafeSaveContentTest : public SafeSaveTest,
                            public ::testing::WithParamInterface<ContentCase> {};

TEST_P(SafeSaveContentTest, PiecesGoToTheFileAsTheyComeOrTheOldFileStays) {
  const ContentCase& c = GetParam();
  const std::string path = PathOf("picture.pic");
  std::set<std::string> names = {"picture.pic"};
  if (c.target != Target::kNewFile) MakeFile(path, "the old picture");
  // A second name makes the save write the file in place.
  if (c.target == Target::kLinkedFile) {
    ASSERT_EQ(::link(path.c_str(), PathOf("other name").c_str()), 0);
    names.insert("other name");
  }
  writes_made.clear();
  picture_files::save_system_calls().write = RecordingWrite;
  PieceContent content{.fail_after = c.fail_after};

  const bool saved = picture_files::WriteFile(
      path.c_str(), [&content](picture_files::ByteSink& sink) { return content(sink); });

  EXPECT_TRUE(content.streamed) << "a piece was asked for before the one before it was written";
  EXPECT_EQ(Names(folder()),
            c.target == Target::kNewFile && c.fail_after < 3 ? std::set<std::string>{} : names);
  if (c.fail_after == 3) {
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadFile(path), "abcdef");
  } else {
    EXPECT_FALSE(saved);
    if (c.target != Target::kNewFile) {
      EXPECT_EQ(ReadFile(path), "the old picture");
    }
  }
  if (c.target == Target::kLinkedFile) {
    EXPECT_EQ(ReadFile(PathOf("other name")), ReadFile(path));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeSaveContentTest,
    ::testing::Values(ContentCase{"NewFile", Target::kNewFile, 3},
                      ContentCase{"ReplacedFile", Target::kReplacedFile, 3},
                      ContentCase{"LinkedFileInPlace", Target::kLinkedFile, 3},
                      ContentCase{"NewFileFailsAtOnce", Target::kNewFile, 0},
                      ContentCase{"ReplacedFileFailsHalfWay", Target::kReplacedFile, 2},
                      ContentCase{"LinkedFileFailsHalfWay", Target::kLinkedFile, 1}),
    CaseName());

class LargeCanvasSaveTest : public SafeSaveTest {
 protected:
  LargeCanvasSaveTest()
      : SafeSaveTest({.canvas = test_support::EditorSetup::Canvas{2000, 1000},
                      .folder = "safe_save_test"}) {}
};

TEST_F(LargeCanvasSaveTest, PicSaveWritesPiecesOfAtMostAMegabyte) {
  // 2000 x 1000 cells of "15  ": 8 MB of text, in pieces of the encoder's block.
  writes_made.clear();
  picture_files::save_system_calls().write = RecordingWrite;
  const std::string path = PathOf("large.pic");
  SavePicFile(reinterpret_cast<const std::uint8_t*>(path.c_str()));
  ASSERT_FALSE(writes_made.empty());
  constexpr std::size_t kRow = 2000 * 4 + 2;
  const std::size_t size = fs::file_size(path);
  EXPECT_EQ(size, 6 + 6 + 1000 * kRow);
  EXPECT_GT(writes_made.size(), 1u);
  for (const std::size_t n : writes_made) EXPECT_LE(n, std::size_t{1} << 20);
}

TEST_F(SafeSaveTest, ReadOnlyFolderFailsAndKeepsTheOldFile) {
  // The save runs in a child; as root it first becomes an ordinary user, for
  // whom the folder's permissions hold.
  const std::string path = PathOf("kept.pic");
  MakeFile(path, "old picture", 0644);
  ASSERT_EQ(::chmod(folder().c_str(), 0555), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    ::_exit(Write(path, "new picture") ? 12 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(folder().c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot become an ordinary user here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save into a read-only folder claimed success";
  EXPECT_EQ(ReadFile(path), "old picture");
  EXPECT_EQ(Names(folder()), (std::set<std::string>{"kept.pic"}));
}

TEST_F(SafeSaveTest, ShortWritesAreCarriedOn) {
  // A write that takes 7 bytes at a time still writes everything.
  picture_files::save_system_calls().write = [](int fd, const void* data, std::size_t size) {
    return ::write(fd, data, std::min<std::size_t>(size, 7));
  };
  const std::string path = PathOf("slow.pic");
  ASSERT_TRUE(Write(path, std::string(100, 'z')));
  EXPECT_EQ(ReadFile(path), std::string(100, 'z'));
}

TEST_F(SafeSaveTest, FileSizeLimitFailsTheWriteWithoutEndingTheProgram) {
  // In a child whose files may not grow past 1000 bytes, the kernel sends
  // SIGXFSZ, which would end the program, and refuses the write.
  const std::string path = PathOf("limited.bmp");
  MakeFile(path, "small old file");
  const int status = InChild([&] {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;
    limit.rlim_cur = 1000;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;
    if (Write(path, std::string(5000, 'n'))) return 12;
    return HandlerIsDefault(SIGXFSZ) ? 0 : 13;
  });
  EXPECT_NE(status, 128 + SIGXFSZ) << "the program ended with SIGXFSZ";
  EXPECT_EQ(status, 0) << "11: no limit could be set; 12: the save claimed success; "
                          "13: SIGXFSZ left ignored";
  EXPECT_EQ(ReadFile(path), "small old file");
  EXPECT_EQ(Names(folder()), (std::set<std::string>{"limited.bmp"}));
}

TEST_F(SafeSaveTest, FullTmpfsFailsTheWrite) {
  // In a child with its own user and mount namespaces (or as root), a 16 KiB
  // tmpfs holds the old file; a 64 KiB save cannot fit beside it.
  const std::string mount_point = PathOf("small");
  fs::create_directory(mount_point);
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const auto write_text = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY);
      if (fd < 0) return false;
      const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      ::close(fd);
      return ok;
    };
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
      write_text("/proc/self/setgroups", "deny");
      if (!write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        ::_exit(77);
      }
    }
    if (::mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(77);
    if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=16k") != 0) ::_exit(77);
    const std::string path = mount_point + "/picture.bmp";
    const std::string old(4000, 'o');
    { std::ofstream(path, std::ios::binary) << old; }
    if (ReadFile(path) != old) ::_exit(11);
    if (WriteWholeFile(path.c_str(), std::string(65536, 'n').data(), 65536)) ::_exit(12);
    if (ReadFile(path) != old) ::_exit(13);
    if (Names(mount_point) != std::set<std::string>{"picture.bmp"}) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a small tmpfs here";
  // 12: the save claimed success; 13: the old file changed; 14: a temporary was left.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// --- Flushing to the disk ---------------------------------------------------------

// The calls of a save in their order, seen through the call seam: what
// each was, on which descriptor, and what that descriptor was then.
struct SeenCall {
  std::string what;  // "write", "fsync", "close", "rename"
  int fd = -1;
  bool folder = false;
  ino_t inode = 0;
  off_t size = 0;
};
std::vector<SeenCall> seen_calls;

SeenCall Seen(const char* what, int fd) {
  SeenCall call{what, fd};
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0) {
    call.folder = S_ISDIR(st.st_mode);
    call.inode = st.st_ino;
    call.size = st.st_size;
  }
  return call;
}
ssize_t SeenWrite(int fd, const void* data, std::size_t size) {
  seen_calls.push_back(Seen("write", fd));
  return ::write(fd, data, size);
}
int SeenFsync(int fd) {
  seen_calls.push_back(Seen("fsync", fd));
  return ::fsync(fd);
}
int SeenClose(int fd) {
  seen_calls.push_back(Seen("close", fd));
  return ::close(fd);
}
int SeenRename(const char* from, const char* to) {
  seen_calls.push_back(Seen("rename", -1));
  return ::rename(from, to);
}

class SafeSaveSyncTest : public SafeSaveTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SafeSaveSyncTest, TheWholeNewFileIsOnTheDiskBeforeItReplacesTheOld) {
  // After a power loss the folder then holds the old file or the whole new
  // one: the temporary file is flushed with every byte before the rename,
  // and the folder after it.
  const std::string path = PathOf("picture.bmp");
  if (GetParam()) MakeFile(path, "the old picture");
  seen_calls.clear();
  picture_files::save_system_calls() = {SeenWrite, SeenFsync, SeenClose, SeenRename};

  ASSERT_TRUE(Write(path, std::string(5000, 'n')));

  std::vector<std::string> order;
  for (const SeenCall& call : seen_calls) {
    const std::string what = call.what + (call.folder ? " folder" : "");
    if (order.empty() || order.back() != what) order.push_back(what);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"write", "fsync", "close", "rename", "fsync folder"}));
  struct stat folder_stat {};
  ASSERT_EQ(::stat(folder().c_str(), &folder_stat), 0);
  for (const SeenCall& call : seen_calls) {
    if (call.what == "fsync" && !call.folder) {
      EXPECT_EQ(call.fd, seen_calls.front().fd) << "a flush of another file than the one written";
      EXPECT_EQ(call.size, 5000) << "flushed before every byte was written";
    }
    if (call.folder) {
      EXPECT_EQ(call.inode, folder_stat.st_ino) << "another folder was flushed";
    }
  }
  EXPECT_EQ(ReadFile(path), std::string(5000, 'n'));
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeSaveSyncTest, ::testing::Values(false, true),
                         [](const auto& param) {
                           return std::string(param.param ? "ReplacedFile" : "NewFile");
                         });

TEST_F(SafeSaveTest, AFolderThatCannotBeFlushedStillSaves) {
  // Some file systems refuse to flush a folder; the rename has happened
  // all the same.
  picture_files::save_system_calls().fsync = [](int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      errno = EINVAL;
      return -1;
    }
    return ::fsync(fd);
  };
  const std::string path = PathOf("picture.pic");
  MakeFile(path, "old");
  EXPECT_TRUE(Write(path, "new"));
  EXPECT_EQ(ReadFile(path), "new");
}

TEST_F(SafeSaveTest, PipesAndDevicesAreNotFlushed) {
  // A pipe cannot be flushed (fsync fails on it); writing it is enough.
  const std::string fifo = PathOf("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  picture_files::save_system_calls().fsync = FailingFsync;
  EXPECT_TRUE(Write(fifo, "through"));
  ::close(reader);
}

// --- What the writers tell the user ---------------------------------------------

using test_support::KeyPollCamera;

// Console text as mode 13h draws it from the cursor: each glyph's 8 x 8
// cell, ink 7 on 0, 40 cells to a row.
void PutConsoleText(Screen& screen, int col, int row, const std::string& text) {
  for (char ch : text) {
    test_support::FillRect(screen, 8 * col, 8 * row, 8 * col + 7, 8 * row + 7, 0);
    test_support::PutText(screen, 8 * col, 8 * row, std::string(1, ch), 7);
    if (++col == 40) {
      col = 0;
      ++row;
    }
  }
}

enum class Fault {
  kNone,
  kMissingFolder,
  kFolderAsTarget,
  kPipeWithoutReader,
  kWriteFails,
  kSyncFails,
  kCloseFails,
  kNoMemory
};

struct ReportCase {
  const char* name;
  bool bmp;
  Fault fault;
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class SaveReportTest : public SafeSaveTest, public ::testing::WithParamInterface<ReportCase> {
 protected:
  SaveReportTest()
      : SafeSaveTest({.canvas = test_support::EditorSetup::Canvas{3, 2},
                      .frontend = &camera_,
                      .folder = "safe_save_test"}) {}
  KeyPollCamera camera_;
};

TEST_P(SaveReportTest, FailedSaveIsToldOnConsoleAndWithMessage) {
  const ReportCase& c = GetParam();
  std::string path = PathOf("picture");
  MakeFile(path, "the old picture");
  switch (c.fault) {
    case Fault::kNone:
      break;
    case Fault::kMissingFolder:
      path = PathOf("missing/picture");
      break;
    case Fault::kFolderAsTarget:
      path = folder().string();
      break;
    case Fault::kPipeWithoutReader:
      path = PathOf("pipe");
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case Fault::kSyncFails:
      picture_files::save_system_calls().fsync = FailingFsync;
      break;
    case Fault::kWriteFails:
      write_budget = 10;  // fewer than either file has
      picture_files::save_system_calls().write = WriteWithinBudget;
      break;
    case Fault::kCloseFails:
      picture_files::save_system_calls().close = FailingClose;
      break;
    case Fault::kNoMemory:
      pc::heap_fail_after(1);  // the writer's buffer
      break;
  }
  const pc::Machine& m = pc::machine();
  const int col = m.cursor_col;
  const int row = m.cursor_row;
  Screen expected = test_support::CaptureScreen();
  const std::string text = "Can not create file: " + path;
  PutConsoleText(expected, col, row, text);
  test_support::PutText(expected, 159 - 4 * static_cast<int>(text.size()), 132, text, 15);
  const Screen before = test_support::CaptureScreen();
  ASSERT_TRUE(pc::push_key(kEnterKey));

  const auto* name = reinterpret_cast<const std::uint8_t*>(path.c_str());
  // A save that hangs ends the test.
  ::alarm(30);
  if (c.bmp) {
    SaveBmpFile(name);
  } else {
    SavePicFile(name);
  }
  ::alarm(0);

  EXPECT_EQ(pc::keys_waiting(), 1) << "the key that ended the message must stay queued";
  if (c.fault == Fault::kNone) {
    EXPECT_FALSE(camera_.taken()) << "a successful save shows no message";
    EXPECT_TRUE(test_support::SameScreen(before, test_support::CaptureScreen()));
    EXPECT_NE(ReadFile(path), "the old picture");
    return;
  }
  ASSERT_TRUE(camera_.taken()) << "no message was shown";
  EXPECT_TRUE(test_support::SameScreen(expected, camera_.screen()));
  EXPECT_EQ(ReadFile(PathOf("picture")), "the old picture");
  std::set<std::string> names = {"picture"};
  if (c.fault == Fault::kPipeWithoutReader) names.insert("pipe");
  EXPECT_EQ(Names(folder()), names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveReportTest,
    ::testing::Values(ReportCase{"PicSaved", false, Fault::kNone},
                      ReportCase{"BmpSaved", true, Fault::kNone},
                      ReportCase{"PicMissingFolder", false, Fault::kMissingFolder},
                      ReportCase{"BmpMissingFolder", true, Fault::kMissingFolder},
                      ReportCase{"PicFolderAsTarget", false, Fault::kFolderAsTarget},
                      ReportCase{"BmpFolderAsTarget", true, Fault::kFolderAsTarget},
                      ReportCase{"PicPipeWithoutReader", false, Fault::kPipeWithoutReader},
                      ReportCase{"BmpPipeWithoutReader", true, Fault::kPipeWithoutReader},
                      ReportCase{"PicWriteFails", false, Fault::kWriteFails},
                      ReportCase{"BmpWriteFails", true, Fault::kWriteFails},
                      ReportCase{"PicSyncFails", false, Fault::kSyncFails},
                      ReportCase{"BmpSyncFails", true, Fault::kSyncFails},
                      ReportCase{"PicCloseFails", false, Fault::kCloseFails},
                      ReportCase{"BmpCloseFails", true, Fault::kCloseFails},
                      ReportCase{"PicNoMemory", false, Fault::kNoMemory},
                      ReportCase{"BmpNoMemory", true, Fault::kNoMemory}),
    CaseName());

// --- The whole program under a file-size limit -------------------------------------

TEST(SafeSaveScript, AFileSizeLimitGivesTheMessageAndTheEditorGoesOn) {
  // Under `ulimit -f 137` (70144 bytes, in the shell's 512-byte blocks),
  // the runner can still write its 64000-byte dump, but not a 300 x 300
  // picture (360 KB as PIC).
  test_support::ScratchDir dir;
  const std::string old = "1\r\n1\r\n9  \r\n";
  { std::ofstream(dir / "big.pic", std::ios::binary) << old; }
  {
    std::ofstream(dir / "run.script", std::ios::binary)
        << "key N\ntype 300\nkey Enter\ntype 300\nkey Enter\n"
           "key s\ntype big.pic\nkey Enter\ndump failed.bin\nkey x\nkey E\n";
  }
  const std::string command = "cd '" + dir.path().string() +
                              "' && ulimit -f 137 && exec '" PAINT13_SCRIPT_EXE
                              "' run.script >run.out 2>run.err";
  const int raw = std::system(command.c_str());

  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_NE(WEXITSTATUS(raw), 128 + SIGXFSZ) << "the editor ended with SIGXFSZ";
  EXPECT_EQ(WEXITSTATUS(raw), 0) << test_support::ReadFile(dir / "run.err");
  EXPECT_EQ(ReadFile((dir / "big.pic").string()), old);
  EXPECT_EQ(Names(dir.path().string()),
            (std::set<std::string>{"big.pic", "failed.bin", "run.err", "run.out", "run.script"}));
  // The console's text at its cursor (the second cell of the top row) and
  // the message in the prompt box.
  const std::string message = "Can not create file: big.pic";
  Screen expected = test_support::WithPrompt(
      test_support::ExpectedEditorScreen(test_support::CanvasModel::Filled(300, 300)),
      "Input save file name", "big.pic");
  test_support::FillRect(expected, 8, 0, 8 + test_support::TextWidth(message) - 1, 7, 0);
  test_support::PutText(expected, 8, 0, message, 7);
  expected = test_support::WithMessage(expected, message);
  EXPECT_TRUE(test_support::SameScreen(expected, test_support::ReadDump(dir / "failed.bin")));
}

}  // namespace
