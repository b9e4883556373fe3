// Saving without losing the old file: WriteWholeFile's temporary file and
// rename, the permissions it keeps, symbolic links, devices and pipes,
// failed writes and closes (made to fail through the write seam, by a file
// size limit, and on a full small tmpfs), and how both writers tell the
// user that a picture was not saved: "Can not create file: <name>" on the
// console and again through ErrorMsg.
#include "picture_files/safe_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "editor/paint_class.h"
#include "editor/picture_file_commands.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "support/key_poll_camera.h"
#include "support/screen_diff.h"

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

class SafeSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/safe_save_test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    saved_calls_ = picture_files::save_system_calls();
    saved_umask_ = ::umask(022);
  }
  void TearDown() override {
    picture_files::save_system_calls() = saved_calls_;
    ::umask(saved_umask_);
    fs::remove_all(folder_);
  }
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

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

  std::string folder_;
  picture_files::SaveSystemCalls saved_calls_{};
  mode_t saved_umask_ = 0;
};

TEST_F(SafeSaveTest, NewFileGetsContentAndModeLessUmask) {
  const std::string path = PathOf("new.bmp");
  ::umask(027);
  ASSERT_TRUE(Write(path, "hello"));
  EXPECT_EQ(ReadFile(path), "hello");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"new.bmp"}));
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
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"old.pic"}));
}

TEST_F(SafeSaveTest, LongestNameIsReplaced) {
  const std::string path = PathOf(std::string(255, 'n'));
  MakeFile(path, "old");
  ASSERT_TRUE(Write(path, "new"));
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(Names(folder_).size(), 1u);
}

TEST_F(SafeSaveTest, RelativeNameIsWrittenInTheWorkingFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(folder_);
  const bool ok = Write("plain.pic", "abc");
  fs::current_path(before);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ReadFile(PathOf("plain.pic")), "abc");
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
    const std::string text = holds.front() == '/' ? folder_ + holds : holds;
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
  EXPECT_EQ(Names(folder_), expected);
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
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"a", "b"}));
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

TEST_F(SafeSaveTest, FolderAsTargetFails) {
  fs::create_directory(PathOf("dir"));
  EXPECT_FALSE(Write(PathOf("dir"), "x"));
  EXPECT_FALSE(Write(PathOf("dir") + "/", "x"));
  EXPECT_TRUE(fs::is_empty(PathOf("dir")));
}

TEST_F(SafeSaveTest, MissingFolderFailsAndCreatesNothing) {
  EXPECT_FALSE(Write(PathOf("missing/x.bmp"), "x"));
  EXPECT_FALSE(Write("", "x"));
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(SafeSaveTest, ReadOnlyFileIsNotReplaced) {
  // As root the save runs as an ordinary user, who owns the folder but may
  // not write the file.
  const std::string path = PathOf("locked.pic");
  MakeFile(path, "keep", 0444);
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(::chown(folder_.c_str(), 65534, 65534), 0);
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

  EXPECT_FALSE(Write(path, std::string(5000, 'n')));

  EXPECT_EQ(ReadFile(path), "the old picture");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"picture.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeSaveFailureTest,
                         ::testing::Values(FailureCase{"FirstWriteFails", 0, false},
                                           FailureCase{"WriteFailsHalfWay", 2500, false},
                                           FailureCase{"LastByteFails", 4999, false},
                                           FailureCase{"CloseFails", 5000, true}),
                         CaseName());

TEST_F(SafeSaveTest, ReadOnlyFolderFailsAndKeepsTheOldFile) {
  // The save runs in a child; as root it first becomes an ordinary user, for
  // whom the folder's permissions hold.
  const std::string path = PathOf("kept.pic");
  MakeFile(path, "old picture", 0644);
  ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    ::_exit(Write(path, "new picture") ? 12 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(folder_.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot become an ordinary user here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save into a read-only folder claimed success";
  EXPECT_EQ(ReadFile(path), "old picture");
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"kept.pic"}));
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

TEST_F(SafeSaveTest, FileSizeLimitFailsTheWrite) {
  // The kernel refuses to grow the temporary file past 1000 bytes.
  const std::string path = PathOf("limited.bmp");
  MakeFile(path, "small old file");
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 1000;
  void (*old_handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool ok = Write(path, std::string(5000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFile(path), "small old file");
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"limited.bmp"}));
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

enum class Fault { kNone, kMissingFolder, kFolderAsTarget, kWriteFails, kCloseFails, kNoMemory };

struct ReportCase {
  const char* name;
  bool bmp;
  Fault fault;
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class SaveReportTest : public SafeSaveTest, public ::testing::WithParamInterface<ReportCase> {
 protected:
  void SetUp() override {
    SafeSaveTest::SetUp();
    pc::reset_machine();
    vga256();
    wgetpalette(PaintClass::Palette);
    Paint = new PaintClass(3, 2);
    pc::set_frontend(&camera_);
  }
  void TearDown() override {
    pc::heap_fail_after(0);
    pc::set_frontend(nullptr);
    delete Paint;
    Paint = nullptr;
    SafeSaveTest::TearDown();
  }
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
      path = folder_;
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
  if (c.bmp) {
    SaveBmpFile(name);
  } else {
    SavePicFile(name);
  }

  EXPECT_EQ(pc::keys_waiting(), 1) << "the key that ended the message must stay queued";
  if (c.fault == Fault::kNone) {
    EXPECT_FALSE(camera_.taken()) << "a successful save shows no message";
    EXPECT_TRUE(test_support::SameScreen(before, test_support::CaptureScreen()));
    EXPECT_NE(ReadFile(path), "the old picture");
    return;
  }
  ASSERT_TRUE(camera_.taken()) << "no message was shown";
  EXPECT_TRUE(test_support::SameScreen(expected, camera_.screen()));
  if (c.fault != Fault::kMissingFolder && c.fault != Fault::kFolderAsTarget) {
    EXPECT_EQ(ReadFile(path), "the old picture");
  }
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"picture"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveReportTest,
    ::testing::Values(ReportCase{"PicSaved", false, Fault::kNone},
                      ReportCase{"BmpSaved", true, Fault::kNone},
                      ReportCase{"PicMissingFolder", false, Fault::kMissingFolder},
                      ReportCase{"BmpMissingFolder", true, Fault::kMissingFolder},
                      ReportCase{"PicFolderAsTarget", false, Fault::kFolderAsTarget},
                      ReportCase{"BmpFolderAsTarget", true, Fault::kFolderAsTarget},
                      ReportCase{"PicWriteFails", false, Fault::kWriteFails},
                      ReportCase{"BmpWriteFails", true, Fault::kWriteFails},
                      ReportCase{"PicCloseFails", false, Fault::kCloseFails},
                      ReportCase{"BmpCloseFails", true, Fault::kCloseFails},
                      ReportCase{"PicNoMemory", false, Fault::kNoMemory},
                      ReportCase{"BmpNoMemory", true, Fault::kNoMemory}),
    CaseName());

}  // namespace
