// Screenshots into a folder that cannot take them: every system call of
// the pair failing in turn (through the SaveSystemCalls seam), and a real
// full file system (a small tmpfs, mounted in a user namespace of a child
// process). Nothing is left behind, and the number is not used: the next
// pair that can be written takes it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/png_file.h"
#include "frontends/common/screen_image.h"
#include "frontends/sdl/screenshot_files.h"
#include "picture_files/safe_save.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace sys = picture_files::system_call;

// Every name in `folder`, hidden ones too, sorted.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so sorting is what lets the tests compare with a
  // literal list. By byte order '-' comes before '.', which puts paint13-0005-4x3.png ahead of
  // paint13-0005.png.
  std::sort(names.begin(), names.end());
  return names;
}

// One call of the pair that fails with ENOSPC: the `nth` call of its kind
// (counted from 1); a link counts as the frame's or the copy's by the name
// it makes.
struct Fault {
  const char* name;
  const char* call;  // "open", "write", "fsync", "link frame", "link copy"
  int nth;
  bool unnamed_files;  // whether the folder keeps files without a name
};

// GoogleTest finds this by argument-dependent lookup and shows a case by its name.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

struct Injection {
  Fault fault{};
  int seen = 0;
};
// Shared by the test and the capture-less replacement calls. Assigning a whole new Injection also
// puts `seen` back to 0, so each save starts its own count.
Injection injection;

bool Fails(std::string_view call) {
  // The && chain counts only calls of the fault's own kind, and only the nth fails. With {"write",
  // 2} the first write passes at seen 1, the second fails at 2, and a third would pass again.
  if (call != injection.fault.call || ++injection.seen != injection.fault.nth) return false;
  errno = ENOSPC;
  return true;
}

picture_files::SaveSystemCalls FaultCalls() {
  picture_files::SaveSystemCalls calls;
  calls.open = [](const char* path, int flags, mode_t mode) {
    // O_TMPFILE contains the bits of O_DIRECTORY on Linux, so the whole mask is compared; a
    // non-zero test would also match a plain open of a folder. The refusal returns before Fails,
    // so it is not counted: with unnamed_files false, "open" 1 is the first open with O_CREAT.
    if ((flags & O_TMPFILE) == O_TMPFILE && !injection.fault.unnamed_files) {
      errno = EOPNOTSUPP;
      return -1;
    }
    // Opens that create nothing go straight to the system and leave the count alone.
    const bool made = (flags & O_TMPFILE) == O_TMPFILE || (flags & O_CREAT) != 0;
    return made && Fails("open") ? -1 : sys::open(path, flags, mode);
  };
  calls.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
    return Fails("write") ? -1 : sys::write(fd, data, size);
  };
  calls.fsync = [](int fd) { return Fails("fsync") ? -1 : sys::fsync(fd); };
  calls.linkat = [](int from_folder, const char* from, int to_folder, const char* to, int flags) {
    const std::string_view made = to;
    // The copy's name ends in ".png" too, so it is tested first and excluded from `frame`;
    // otherwise one link would count as both kinds.
    const bool copy = made.ends_with("-4x3.png");
    const bool frame = !copy && made.ends_with(".png");
    if ((frame && Fails("link frame")) || (copy && Fails("link copy"))) return -1;
    return sys::linkat(from_folder, from, to_folder, to, flags);
  };
  return calls;
}

// Puts a patterned screen into the machine and keeps the process-wide table of save calls, so that
// a test may replace the table without affecting the tests that run after it.
class ScreenshotFullFolderTest : public test_support::EditorFixture {
 protected:
  ScreenshotFullFolderTest()
      : EditorFixture(
            {.machine = test_support::EditorSetup::kReset, .folder = "paint13_screenshot_full"}) {}
  void SetUp() override {
    EditorFixture::SetUp();
    saved_calls_ = picture_files::save_system_calls();
    pc::Machine& m = pc::machine();
    for (std::size_t i = 0; i < pc::kScreenBytes; ++i) {
      // The sum is cut to a byte. Pixel 321, the second of the second row, gets 1*7 + 1*3 + 321%13
      // = 7 + 3 + 9 = 19. The PNG sizes that the tmpfs test relies on follow from this pattern.
      m.vram[i] = static_cast<std::uint8_t>((i % 320) * 7 + (i / 320) * 3 + (i % 13));
    }
  }
  void TearDown() override {
    picture_files::save_system_calls() = saved_calls_;
    EditorFixture::TearDown();
  }

 private:
  picture_files::SaveSystemCalls saved_calls_;
};

class ScreenshotFaults : public ScreenshotFullFolderTest,
                         public ::testing::WithParamInterface<Fault> {};

TEST_P(ScreenshotFaults, LeaveNoFileAndUseNoNumber) {
  std::ofstream(folder() / "paint13-0004.png") << "an older one";
  // Set before the save, since the replaced calls read it each time they run.
  injection = {.fault = GetParam()};
  picture_files::save_system_calls() = FaultCalls();
  std::string error;
  EXPECT_FALSE(pc::window::save_screenshots(folder(), pc::machine(), &error));
  // A lower count would mean the fault was never reached, a higher one that the save went on
  // making calls of this kind after the failure.
  EXPECT_EQ(injection.seen, GetParam().nth) << "the call the fault is in was made";
  EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
  EXPECT_EQ(NamesIn(folder()), std::vector<std::string>{"paint13-0004.png"});

  // No call passes "none" to Fails, so nothing fails now, but unnamed_files is kept and the second
  // save runs under the same kind of folder as the first.
  injection = {.fault = {"none", "none", 0, GetParam().unnamed_files}};
  const auto names = pc::window::save_screenshots(folder(), pc::machine(), &error);
  ASSERT_TRUE(names) << error;
  EXPECT_EQ(names->frame, "paint13-0005.png") << "the failed pair used no number";
  EXPECT_EQ(NamesIn(folder()), (std::vector<std::string>{"paint13-0004.png", "paint13-0005-4x3.png",
                                                         "paint13-0005.png"}));
}

// For open, write and fsync, 1 is the frame's call and 2 the copy's. Links are told apart by name,
// so both kinds use 1.
INSTANTIATE_TEST_SUITE_P(EachCall, ScreenshotFaults,
                         ::testing::Values(Fault{"UnnamedFrameNotMade", "open", 1, true},
                                           Fault{"UnnamedCopyNotMade", "open", 2, true},
                                           Fault{"UnnamedFrameNotWritten", "write", 1, true},
                                           Fault{"UnnamedCopyNotWritten", "write", 2, true},
                                           Fault{"UnnamedFrameNotFlushed", "fsync", 1, true},
                                           Fault{"UnnamedCopyNotFlushed", "fsync", 2, true},
                                           Fault{"UnnamedFrameNotNamed", "link frame", 1, true},
                                           Fault{"UnnamedCopyNotNamed", "link copy", 1, true},
                                           Fault{"NamedFrameNotMade", "open", 1, false},
                                           Fault{"NamedCopyNotMade", "open", 2, false},
                                           Fault{"NamedFrameNotWritten", "write", 1, false},
                                           Fault{"NamedCopyNotWritten", "write", 2, false},
                                           Fault{"NamedCopyNotFlushed", "fsync", 2, false},
                                           Fault{"NamedFrameNotNamed", "link frame", 1, false},
                                           Fault{"NamedCopyNotNamed", "link copy", 1, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// What the child process found, one line a fault; empty when all held.
std::string FullTmpfsChecks(const fs::path& folder, std::size_t frame_bytes,
                            std::size_t copy_bytes) {
  // This runs in a forked child, where a failed GoogleTest expectation would be recorded only in
  // the child's memory. Failures are therefore gathered as text for the parent to check.
  std::string found;
  const auto check = [&found](bool held, const std::string& what) {
    if (!held) found += what + "\n";
  };
  const fs::path filler = folder / "filler";
  // Fills the file system, then gives `room` bytes back.
  const auto fill_leaving = [&](std::size_t room) {
    // O_TRUNC empties the filler of an earlier call first, so each filling starts from a file of
    // no length.
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    static const char block[4096] = {};
    off_t size = 0;
    while (::write(fd, block, sizeof block) == static_cast<ssize_t>(sizeof block)) {
      size += sizeof block;
    }
    check(errno == ENOSPC, std::string("the filler stops at a full disk: ") + std::strerror(errno));
    // `size` counts whole blocks only. After 61 blocks, 249856 bytes, a room of 8192 cuts the file
    // to 241664. A room larger than the filler would give a negative length, which ftruncate
    // refuses.
    check(::ftruncate(fd, size - static_cast<off_t>(room)) == 0, "the filler gives room back");
    ::close(fd);
  };
  // Rounds up to whole 4096-byte pages: 4096 stays 4096, 4097 becomes 8192.
  const auto page = [](std::size_t n) { return (n + 4095) / 4096 * 4096; };
  const std::vector<std::string> only_filler{"filler"};
  std::string error;
  fill_leaving(0);
  check(!pc::window::save_screenshots(folder, pc::machine(), &error), "a full folder fails");
  check(NamesIn(folder) == only_filler, "a full folder gets no file");
  // Room for the frame but not for its copy: the copy fails, the frame
  // goes too.
  check(page(frame_bytes) + 4096 < copy_bytes, "the copy is larger than the room left");
  // A frame of 50000 bytes takes 53248 in pages, so 57344 bytes are given back; the check above
  // demands a copy larger than that.
  fill_leaving(page(frame_bytes) + 4096);
  check(!pc::window::save_screenshots(folder, pc::machine(), &error),
        "room for the frame alone fails");
  check(NamesIn(folder) == only_filler, "room for the frame alone leaves no file");
  fs::remove(filler);
  // Both earlier saves failed, so number 1 must still be free.
  const auto names = pc::window::save_screenshots(folder, pc::machine(), &error);
  check(names && names->frame == "paint13-0001.png", "the first whole pair is number 1: " + error);
  return found;
}

TEST_F(ScreenshotFullFolderTest, AFullFileSystemLeavesNoFileAndUsesNoNumber) {
  const frontends::ScreenImage frame =
      frontends::screen_image(pc::machine(), frontends::Shape::Frame);
  const frontends::ScreenImage copy =
      frontends::screen_image(pc::machine(), frontends::Shape::FourByThree);
  std::vector<std::uint8_t> frame_png;
  std::vector<std::uint8_t> copy_png;
  // The encoded pictures are needed only for their sizes, which tell the child how much room to
  // leave.
  ASSERT_TRUE(frontends::encode_png(frontends::indexed_png(frame), frame_png, nullptr));
  ASSERT_TRUE(frontends::encode_png(frontends::indexed_png(copy), copy_png, nullptr));
  const fs::path mount_point = folder() / "small";
  fs::create_directory(mount_point);
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  // Pending stdio output would otherwise be copied into the child and could be written twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    ::alarm(60);
    // Both ids are read before unshare, because inside the new namespace they show as the overflow
    // id until the maps are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // Status 77 is the agreed sign for the parent to skip. The separate mount namespace keeps the
    // tmpfs out of the parent's view, and it goes away with the child.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
    // The kernel lets an unprivileged process write gid_map only after setgroups is denied. Each
    // temporary stream is flushed and closed at the end of its statement, which keeps these writes
    // in order.
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=256k") != 0) ::_exit(77);
    const std::string found = FullTmpfsChecks(mount_point, frame_png.size(), copy_png.size());
    static_cast<void>(::write(report[1], found.data(), found.size()));
    ::_exit(0);
  }
  ::close(report[1]);
  std::string found;
  char buffer[512];
  // Reads until end of file, which comes only once the parent's own write end is closed as well.
  // Reading before waitpid keeps a long report from blocking the child on a full pipe while the
  // parent waits for it.
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) found.append(buffer, n);
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child's alarm ends it by a signal, so a hang is reported here.
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << "no user namespace in which to mount a small tmpfs";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(found, "");
}

}  // namespace
