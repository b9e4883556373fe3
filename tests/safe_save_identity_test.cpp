// A save keeps the file it replaces: owner and group (a file of a shared
// group saved by another member), access lists (setfacl), extended
// attributes, every hard link; a new file gets what open() gives it in a
// folder with a default access list; no temporary file stays behind (the
// leftovers of dead saves, saves killed with SIGKILL at random moments);
// and each call of a save made to fail in turn through the call seam.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "picture_files/safe_save.h"

namespace {

namespace fs = std::filesystem;
using picture_files::SaveSystemCalls;
using picture_files::WriteWholeFile;

struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};

// The exit status of a child that could not become the user it should.
constexpr int kCannotBecomeUser = 77;

bool Write(const std::string& path, const std::string& data) {
  return WriteWholeFile(path.c_str(), data.data(), data.size());
}

// The bytes of a file, read in large pieces (the pictures of the kill test
// are megabytes, read many times).
std::string ReadFile(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return bytes;
  std::vector<char> chunk(1 << 16);
  ssize_t n = 0;
  while ((n = ::read(fd, chunk.data(), chunk.size())) > 0) {
    bytes.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void MakeFile(const std::string& path, const std::string& content, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << content;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Whether `entry` is a name the save gives its temporary files for the
// file `name`: ".NAME.paint13-" and six letters or digits.
bool IsTemporaryName(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".paint13-";
  if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The attributes of a name (not followed), as name and value.
std::vector<std::pair<std::string, std::string>> Attributes(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string names(65536, '\0');
  const ssize_t n = ::llistxattr(path.c_str(), names.data(), names.size());
  if (n <= 0) return attributes;
  names.resize(static_cast<std::size_t>(n));
  for (std::size_t at = 0; at < names.size();) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    std::string value(65536, '\0');
    const ssize_t v = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    value.resize(v > 0 ? static_cast<std::size_t>(v) : 0);
    attributes.emplace_back(name, value);
  }
  std::sort(attributes.begin(), attributes.end());
  return attributes;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// What a command writes to its standard output, or "" when it fails.
std::string OutputOf(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
  return ::pclose(pipe) == 0 ? out : std::string();
}

bool SetAcl(const std::string& path, const std::string& entries) {
  return std::system(
             ("setfacl -m " + Quoted(entries) + " -- " + Quoted(path) + " 2>/dev/null").c_str()) ==
         0;
}

// The access list as getfacl tells it, without the file's name.
std::string AclOf(const std::string& path) {
  return OutputOf("getfacl --omit-header --absolute-names -- " + Quoted(path) + " 2>/dev/null");
}

// A user to act as: the uid, the primary group and the other groups.
struct User {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
};

// Runs `body` in a child process as `user` and gives its exit status;
// kCannotBecomeUser when the child could not become that user (not root).
int AsUser(const User& user, const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::alarm(30);
    if (::setgroups(user.groups.size(), user.groups.data()) != 0 ||
        ::setresgid(user.gid, user.gid, user.gid) != 0 ||
        ::setresuid(user.uid, user.uid, user.uid) != 0) {
      ::_exit(kCannotBecomeUser);
    }
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A seam's open that refuses unnamed files, as a file system without
// O_TMPFILE does.
int OpenWithoutUnnamedFiles(const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return picture_files::system_call::open(path, flags, mode);
}

class SafeSaveIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/safe_save_identity.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // Other users of the tests below must reach their folders in it.
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    saved_calls_ = picture_files::save_system_calls();
    saved_umask_ = ::umask(022);
  }
  void TearDown() override {
    picture_files::save_system_calls() = saved_calls_;
    ::umask(saved_umask_);
    fs::remove_all(folder_);
  }
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  // The names in `folder` that are not temporary files of `name`, and the
  // count of those that are.
  static std::size_t TemporaryFiles(const std::string& folder, const std::string& name) {
    const std::set<std::string> names = Names(folder);
    return static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(),
                      [&](const std::string& n) { return IsTemporaryName(n, name); }));
  }

  // Skips unless setfacl and getfacl work on the test's folder.
  bool AclsWork() {
    const std::string probe = PathOf("acl-probe");
    MakeFile(probe, "");
    const bool works =
        SetAcl(probe, "u:1234:r") && AclOf(probe).find("user:1234:r") != std::string::npos;
    ::unlink(probe.c_str());
    return works;
  }
  bool UserAttributesWork() {
    const std::string probe = PathOf("attribute-probe");
    MakeFile(probe, "");
    const bool works = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    ::unlink(probe.c_str());
    return works;
  }

  std::string folder_;
  SaveSystemCalls saved_calls_{};
  mode_t saved_umask_ = 0;
};

#define SKIP_UNLESS_ACLS_WORK()                                                       \
  if (!AclsWork())                                                                    \
  GTEST_SKIP() << "setfacl/getfacl missing (Debian package acl), or the file system " \
                  "of the test folder keeps no access lists"

#define SKIP_UNLESS_ROOT() \
  if (::geteuid() != 0) GTEST_SKIP() << "acting as other users needs root"

// --- Access lists -----------------------------------------------------------------

struct AclCase {
  const char* name;
  mode_t mode;               // the file's mode before its list is set
  const char* file_acl;      // setfacl -m entries for the file; "" for none
  const char* folder_acl;    // setfacl -m entries for the folder (after the file is made)
  bool saved_by_owner_1001;  // the file is 1001's, who saves it; else root saves
};
void PrintTo(const AclCase& c, std::ostream* os) { *os << c.name; }

class SaveAccessListTest : public SafeSaveIdentityTest,
                           public ::testing::WithParamInterface<AclCase> {};

TEST_P(SaveAccessListTest, TheListIsKeptAsItWas) {
  const AclCase& c = GetParam();
  SKIP_UNLESS_ACLS_WORK();
  if (c.saved_by_owner_1001) SKIP_UNLESS_ROOT();
  const std::string folder = PathOf("pictures");
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  const std::string path = folder + "/listed.pic";
  MakeFile(path, "old picture", c.mode);
  if (c.saved_by_owner_1001) {
    ASSERT_EQ(::chown(path.c_str(), 1001, 1001), 0);
  }
  if (*c.file_acl != '\0') {
    ASSERT_TRUE(SetAcl(path, c.file_acl));
  }
  if (*c.folder_acl != '\0') {
    ASSERT_TRUE(SetAcl(folder, c.folder_acl));
  }
  const std::string acl_before = AclOf(path);
  ASSERT_FALSE(acl_before.empty());
  const struct stat before = StatOf(path);

  if (c.saved_by_owner_1001) {
    const int status =
        AsUser({1001, 1001, {}}, [&] { return Write(path, "new picture") ? 0 : 12; });
    ASSERT_NE(status, kCannotBecomeUser) << "cannot act as user 1001";
    ASSERT_EQ(status, 0) << "12: the save failed";
  } else {
    ASSERT_TRUE(Write(path, "new picture"));
  }

  EXPECT_EQ(ReadFile(path), "new picture");
  EXPECT_EQ(AclOf(path), acl_before);
  const struct stat after = StatOf(path);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place: the new file could have taken it";
  EXPECT_EQ(Names(folder), (std::set<std::string>{"listed.pic"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAccessListTest,
    ::testing::Values(
        AclCase{"NamedUserOnAPrivateFile", 0600, "u:1234:rw", "", false},
        AclCase{"NamedGroupUnderANarrowMask", 0640, "g:2000:rw,m::r", "", false},
        AclCase{"NoListInAFolderThatHandsOneDown", 0644, "", "d:u:1234:rwx,d:o::-", false},
        AclCase{"ListInAFolderThatHandsAnotherDown", 0640, "u:1234:r", "d:u:4321:rw", false},
        AclCase{"SavedByItsOwner", 0600, "u:1234:rw,g:2000:r", "", true}),
    CaseName());

// --- A new file in a folder with a default access list ----------------------------------

struct NewFileCase {
  const char* name;
  const char* folder_acl;  // setfacl -m entries for the folder; "" for none
  mode_t umask;
  gid_t folder_group;    // the folder's group, set-group-ID; 0 for none
  bool without_unnamed;  // the save's open refuses O_TMPFILE
};
void PrintTo(const NewFileCase& c, std::ostream* os) { *os << c.name; }

class NewFileAccessTest : public SafeSaveIdentityTest,
                          public ::testing::WithParamInterface<NewFileCase> {};

TEST_P(NewFileAccessTest, GetsWhatOpenGivesIt) {
  const NewFileCase& c = GetParam();
  if (*c.folder_acl != '\0') SKIP_UNLESS_ACLS_WORK();
  if (c.folder_group != 0) SKIP_UNLESS_ROOT();
  const std::string folder = PathOf("pictures");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  if (c.folder_group != 0) {
    ASSERT_EQ(::chown(folder.c_str(), 0, c.folder_group), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
  }
  if (*c.folder_acl != '\0') {
    ASSERT_TRUE(SetAcl(folder, c.folder_acl));
  }
  if (c.without_unnamed) picture_files::save_system_calls().open = OpenWithoutUnnamedFiles;
  ::umask(c.umask);
  // What open() with O_CREAT and 0666 makes in that folder.
  const std::string reference = folder + "/reference";
  const int fd = ::open(reference.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  ::close(fd);

  const std::string path = folder + "/new.bmp";
  ASSERT_TRUE(Write(path, "a new picture"));

  EXPECT_EQ(ReadFile(path), "a new picture");
  const struct stat made = StatOf(path);
  const struct stat opened = StatOf(reference);
  EXPECT_EQ(made.st_mode & 07777, opened.st_mode & 07777);
  EXPECT_EQ(made.st_uid, opened.st_uid);
  EXPECT_EQ(made.st_gid, opened.st_gid);
  EXPECT_EQ(Attributes(path), Attributes(reference));
  if (*c.folder_acl != '\0') {
    EXPECT_EQ(AclOf(path), AclOf(reference));
  }
  EXPECT_EQ(Names(folder), (std::set<std::string>{"new.bmp", "reference"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewFileAccessTest,
    ::testing::Values(NewFileCase{"OtherGetsNothing", "d:o::-", 022, 0, false},
                      NewFileCase{"OtherGetsNothingWithoutUnnamedFiles", "d:o::-", 022, 0, true},
                      NewFileCase{"NamedUserUnderAStrictUmask", "d:u:1234:rw", 077, 0, false},
                      NewFileCase{"NamedUserWithoutUnnamedFiles", "d:u:1234:rw", 077, 0, true},
                      NewFileCase{"MaskLimitsTheGroup", "d:g::rwx,d:m::r", 002, 0, false},
                      NewFileCase{"NoDefaultList", "", 027, 0, false},
                      NewFileCase{"NoDefaultListWithoutUnnamedFiles", "", 027, 0, true},
                      NewFileCase{"SetGroupIdFolder", "", 002, 2000, false},
                      NewFileCase{"SetGroupIdFolderWithoutUnnamedFiles", "", 002, 2000, true}),
    CaseName());

// --- Owners and groups -------------------------------------------------------------

struct OwnerCase {
  const char* name;
  uid_t owner;
  gid_t group;
  mode_t mode;
  User saver;
  bool in_place;  // the file must be written in place (its identity could not be given)
};
void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class SaveOwnerTest : public SafeSaveIdentityTest,
                      public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(SaveOwnerTest, OwnerGroupAndModeAreKept) {
  const OwnerCase& c = GetParam();
  SKIP_UNLESS_ROOT();
  // A folder of the group 2000 that its members may write.
  const std::string folder = PathOf("shared");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chown(folder.c_str(), 0, 2000), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
  const std::string path = folder + "/shared.pic";
  MakeFile(path, "old picture", 0600);
  ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
  ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
  const struct stat before = StatOf(path);

  const int status = AsUser(c.saver, [&] { return Write(path, "new picture") ? 0 : 12; });
  ASSERT_NE(status, kCannotBecomeUser) << "cannot act as user " << c.saver.uid;
  ASSERT_EQ(status, 0) << "12: the save failed";

  EXPECT_EQ(ReadFile(path), "new picture");
  const struct stat after = StatOf(path);
  EXPECT_EQ(after.st_uid, c.owner);
  EXPECT_EQ(after.st_gid, c.group);
  EXPECT_EQ(after.st_mode & 07777, c.mode);
  if (c.in_place) {
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced by a file of another owner or group";
  } else {
    EXPECT_NE(after.st_ino, before.st_ino) << "written in place: the new file could have taken it";
  }
  EXPECT_EQ(Names(folder), (std::set<std::string>{"shared.pic"}));
  // Its owner may still write it.
  if (c.owner != 0) {
    const int owner_writes = AsUser({c.owner, c.owner, {c.group}}, [&] {
      const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) return 13;
      ::close(fd);
      return 0;
    });
    EXPECT_EQ(owner_writes, 0) << "13: the owner is refused his own file";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveOwnerTest,
    ::testing::Values(
        OwnerCase{"GroupMemberSavesAnothersFile", 1002, 2000, 0660, {1001, 1001, {2000}}, true},
        OwnerCase{
            "OwnerSavesAFileOfHisOtherGroup", 1001, 2001, 0640, {1001, 1001, {2000, 2001}}, false},
        OwnerCase{"OwnerSavesAFileOfAGroupHeLeft", 1001, 2002, 0664, {1001, 1001, {2000}}, true},
        OwnerCase{"OwnerSavesASetIdFile", 1001, 2000, 06775, {1001, 1001, {2000}}, false},
        OwnerCase{"RootSavesAUsersFile", 1002, 2000, 0640, {0, 0, {0}}, false}),
    CaseName());

// --- Hard links ------------------------------------------------------------------

struct LinkCase {
  const char* name;
  std::vector<std::string> other_names;  // further names of the file, from the test's folder
  std::string saved_as;                  // the name given to the save
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SaveHardLinkTest : public SafeSaveIdentityTest,
                         public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SaveHardLinkTest, EveryNameShowsTheSavedPicture) {
  const LinkCase& c = GetParam();
  ASSERT_EQ(::mkdir(PathOf("a").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(PathOf("b").c_str(), 0755), 0);
  const std::string first = PathOf("a/picture.bmp");
  MakeFile(first, std::string(3000, 'o'), 0640);
  for (const std::string& name : c.other_names) {
    ASSERT_EQ(::link(first.c_str(), PathOf(name).c_str()), 0) << name;
  }
  if (c.saved_as == "a/symlink") {
    ASSERT_EQ(::symlink("picture.bmp", PathOf("a/symlink").c_str()), 0);
  }
  const std::set<std::string> names_a = Names(PathOf("a"));
  const std::set<std::string> names_b = Names(PathOf("b"));
  const struct stat before = StatOf(first);

  ASSERT_TRUE(Write(PathOf(c.saved_as), "the saved picture"));

  std::vector<std::string> all = c.other_names;
  all.push_back("a/picture.bmp");
  for (const std::string& name : all) {
    EXPECT_EQ(ReadFile(PathOf(name)), "the saved picture") << name;
    const struct stat now = StatOf(PathOf(name));
    EXPECT_EQ(now.st_ino, before.st_ino) << name << " is no longer the same file";
    EXPECT_EQ(now.st_nlink, before.st_nlink) << name;
    EXPECT_EQ(now.st_mode & 07777, 0640u) << name;
  }
  EXPECT_EQ(Names(PathOf("a")), names_a);
  EXPECT_EQ(Names(PathOf("b")), names_b);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveHardLinkTest,
    ::testing::Values(LinkCase{"SecondNameInTheSameFolder", {"a/second.bmp"}, "a/picture.bmp"},
                      LinkCase{"SavedThroughTheSecondName", {"a/second.bmp"}, "a/second.bmp"},
                      LinkCase{"SecondNameInAnotherFolder", {"b/elsewhere.bmp"}, "a/picture.bmp"},
                      LinkCase{"ThreeNames", {"a/second.bmp", "b/third.bmp"}, "b/third.bmp"},
                      LinkCase{"ThroughASymbolicLink", {"b/other.bmp"}, "a/symlink"}),
    CaseName());

// --- Extended attributes ---------------------------------------------------------------

struct AttributeCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> attributes;
  bool needs_root = false;  // trusted.* attributes
};
void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }

class SaveAttributeTest : public SafeSaveIdentityTest,
                          public ::testing::WithParamInterface<AttributeCase> {};

std::vector<std::pair<std::string, std::string>> ManyAttributes() {
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 30; ++i)
    many.emplace_back("user.n" + std::to_string(i), std::to_string(i * i));
  return many;
}

TEST_P(SaveAttributeTest, AttributesAreKept) {
  const AttributeCase& c = GetParam();
  if (!UserAttributesWork())
    GTEST_SKIP() << "the test folder's file system keeps no user.* attributes";
  if (c.needs_root) SKIP_UNLESS_ROOT();
  const std::string path = PathOf("attributed.pic");
  MakeFile(path, "old picture", 0644);
  for (const auto& [name, value] : c.attributes) {
    ASSERT_EQ(::lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0), 0)
        << name << ": " << std::strerror(errno);
  }
  const auto before = Attributes(path);
  ASSERT_EQ(before.size(), c.attributes.size());
  const struct stat st = StatOf(path);

  ASSERT_TRUE(Write(path, "new picture"));

  EXPECT_EQ(ReadFile(path), "new picture");
  EXPECT_EQ(Attributes(path), before);
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0644u);
  EXPECT_NE(StatOf(path).st_ino, st.st_ino)
      << "written in place: the new file could have taken them";
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"attributed.pic"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAttributeTest,
    ::testing::Values(
        AttributeCase{"OneUserAttribute", {{"user.comment", "drawn on a Sunday"}}},
        AttributeCase{"EmptyValue", {{"user.empty", ""}}},
        AttributeCase{"BinaryValue", {{"user.binary", std::string("\0\1\xff\0z", 5)}}},
        AttributeCase{"LargeValue", {{"user.large", std::string(3000, 'v')}}},
        AttributeCase{"ManyAttributes", ManyAttributes()},
        AttributeCase{"TrustedAttributeSavedByRoot", {{"trusted.paint13", "root's note"}}, true}),
    CaseName());

// --- Leftovers of dead saves -------------------------------------------------------------

enum class Entry { kOwnFile, kFolder, kSymlink, kPipe, kOthersFile, kLockedFile };

struct LeftoverCase {
  const char* name;
  std::string target;  // the name saved
  std::string entry;   // the name beside it
  Entry kind;
  bool removed;  // the save removes the entry
  bool target_exists = true;
};
void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.name; }

class SaveLeftoverTest : public SafeSaveIdentityTest,
                         public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(SaveLeftoverTest, OnlyTheLeftoversOfDeadSavesAreRemoved) {
  const LeftoverCase& c = GetParam();
  if (c.kind == Entry::kOthersFile) SKIP_UNLESS_ROOT();
  const std::string target = PathOf(c.target);
  if (c.target_exists) MakeFile(target, "old");
  const std::string entry = PathOf(c.entry);
  // A process that holds the lock on the entry, as a running save does,
  // until the test ends it.
  pid_t holder = -1;
  int release[2] = {-1, -1};
  switch (c.kind) {
    case Entry::kOwnFile:
      MakeFile(entry, "what a dead save left");
      break;
    case Entry::kOthersFile:
      MakeFile(entry, "another user's");
      ASSERT_EQ(::chown(entry.c_str(), 1002, 1002), 0);
      break;
    case Entry::kFolder:
      ASSERT_EQ(::mkdir(entry.c_str(), 0755), 0);
      break;
    case Entry::kSymlink:
      MakeFile(PathOf("kept"), "pointed at");
      ASSERT_EQ(::symlink("kept", entry.c_str()), 0);
      break;
    case Entry::kPipe:
      ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
      break;
    case Entry::kLockedFile: {
      MakeFile(entry, "a running save's");
      int locked[2];
      ASSERT_EQ(::pipe(locked), 0);
      ASSERT_EQ(::pipe(release), 0);
      std::fflush(nullptr);
      holder = ::fork();
      ASSERT_GE(holder, 0);
      if (holder == 0) {
        ::alarm(30);
        ::close(release[1]);
        ::close(locked[0]);
        const int fd = ::open(entry.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(11);
        if (::write(locked[1], "l", 1) != 1) ::_exit(11);
        char byte;
        static_cast<void>(::read(release[0], &byte, 1));
        ::_exit(0);
      }
      ::close(locked[1]);
      ::close(release[0]);
      char byte = 0;
      ASSERT_EQ(::read(locked[0], &byte, 1), 1) << "the holder could not lock the file";
      ::close(locked[0]);
      break;
    }
  }
  const std::set<std::string> before = Names(folder_);

  const bool saved = Write(target, "new");

  if (holder > 0) {
    ::close(release[1]);
    int status = 0;
    ::waitpid(holder, &status, 0);
  }
  ASSERT_TRUE(saved);
  EXPECT_EQ(ReadFile(target), "new");
  std::set<std::string> expected = before;
  expected.insert(c.target);
  if (c.removed) expected.erase(c.entry);
  EXPECT_EQ(Names(folder_), expected);
  if (c.kind == Entry::kSymlink) {
    EXPECT_EQ(ReadFile(PathOf("kept")), "pointed at");
  }
  if (c.kind == Entry::kLockedFile) {
    // Once its save has ended, the next save takes it for a leftover.
    ASSERT_TRUE(Write(target, "newer"));
    expected.erase(c.entry);
    EXPECT_EQ(Names(folder_), expected);
  }
}

const std::string kLong(200, 'l');

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveLeftoverTest,
    ::testing::Values(
        LeftoverCase{"DeadSavesFile", "pic.bmp", ".pic.bmp.paint13-Ab3dE9", Entry::kOwnFile, true},
        LeftoverCase{"DeadSavesFileOfANewName", "pic.bmp", ".pic.bmp.paint13-000000",
                     Entry::kOwnFile, true, false},
        LeftoverCase{"LongNameShortenedTo64Bytes", kLong,
                     "." + kLong.substr(0, 64) + ".paint13-zZ09aA", Entry::kOwnFile, true},
        LeftoverCase{"FiveLetters", "pic.bmp", ".pic.bmp.paint13-Ab3dE", Entry::kOwnFile, false},
        LeftoverCase{"SevenLetters", "pic.bmp", ".pic.bmp.paint13-Ab3dE9x", Entry::kOwnFile, false},
        LeftoverCase{"NotALetter", "pic.bmp", ".pic.bmp.paint13-Ab3d_9", Entry::kOwnFile, false},
        LeftoverCase{"AnotherName", "pic.bmp", ".other.bmp.paint13-Ab3dE9", Entry::kOwnFile, false},
        LeftoverCase{"OtherCase", "pic.bmp", ".PIC.BMP.paint13-Ab3dE9", Entry::kOwnFile, false},
        LeftoverCase{"NoLeadingDot", "pic.bmp", "pic.bmp.paint13-Ab3dE9", Entry::kOwnFile, false},
        LeftoverCase{"WithoutTheMark", "pic.bmp", ".pic.bmp.Ab3dE9", Entry::kOwnFile, false},
        LeftoverCase{"AFolder", "pic.bmp", ".pic.bmp.paint13-Ab3dE9", Entry::kFolder, false},
        LeftoverCase{"ASymbolicLink", "pic.bmp", ".pic.bmp.paint13-Ab3dE9", Entry::kSymlink, false},
        LeftoverCase{"APipe", "pic.bmp", ".pic.bmp.paint13-Ab3dE9", Entry::kPipe, false},
        LeftoverCase{"AnotherUsersFile", "pic.bmp", ".pic.bmp.paint13-Ab3dE9", Entry::kOthersFile,
                     false},
        LeftoverCase{"ARunningSavesFile", "pic.bmp", ".pic.bmp.paint13-Ab3dE9", Entry::kLockedFile,
                     false}),
    CaseName());

// The named temporary files the seam's open made, and how many of them
// another save took for leftovers before this one could lock them.
int named_temporaries = 0;
int taken_by_another_save = 0;

TEST_F(SafeSaveIdentityTest, ANamedTemporaryFileTakenByAnotherSaveIsMadeAnew) {
  // Another save of the same name may look at the folder between this
  // save's open of its named file and its lock, and remove that file:
  // this save then makes another instead of writing into one without a
  // name.
  named_temporaries = 0;
  taken_by_another_save = 0;
  picture_files::save_system_calls().open = [](const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
      errno = EOPNOTSUPP;
      return -1;
    }
    const int fd = picture_files::system_call::open(path, flags, mode);
    if (fd >= 0 && (flags & O_EXCL) != 0 && named_temporaries++ < 2) {
      ::unlink(path);
      ++taken_by_another_save;
    }
    return fd;
  };
  const std::string path = PathOf("contested.pic");
  MakeFile(path, "old picture", 0640);

  ASSERT_TRUE(Write(path, "new picture"));

  EXPECT_EQ(taken_by_another_save, 2);
  EXPECT_EQ(named_temporaries, 3);
  EXPECT_EQ(ReadFile(path), "new picture");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"contested.pic"}));
}

// --- Saves killed at random moments ---------------------------------------------------

enum class SaveWay { kUnnamed, kNamed, kInPlace };

struct KillCase {
  const char* name;
  SaveWay way;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class SaveKillTest : public SafeSaveIdentityTest, public ::testing::WithParamInterface<KillCase> {};

std::string Pattern(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::uint32_t x = seed;
  for (char& byte : bytes) {
    x = x * 1664525u + 1013904223u;
    byte = static_cast<char>(x >> 24);
  }
  return bytes;
}

TEST_P(SaveKillTest, TheFileIsOldOrNewAndNothingStrayStays) {
  const KillCase& c = GetParam();
  constexpr int kKills = 20;
  const std::string old_bytes = Pattern(2u << 20, 1);
  const std::string new_bytes = Pattern((5u << 20) / 2, 2);
  const std::string path = PathOf("killed.bmp");
  const std::string second = PathOf("second.bmp");
  MakeFile(path, old_bytes);
  if (c.way == SaveWay::kInPlace) {
    ASSERT_EQ(::link(path.c_str(), second.c_str()), 0);
  }
  if (c.way == SaveWay::kNamed) picture_files::save_system_calls().open = OpenWithoutUnnamedFiles;
  std::set<std::string> files = {"killed.bmp"};
  if (c.way == SaveWay::kInPlace) files.insert("second.bmp");

  // The kills are spread over about two saves' time, so that most land
  // inside one; how long a save takes here only sets that spread.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Write(path, old_bytes));
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
  const long spread = std::clamp<long>(2 * static_cast<long>(took), 2000, 200000);
  std::mt19937 random(20240613u + static_cast<unsigned>(c.way));
  std::uniform_int_distribution<long> delay(0, spread);

  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(20);
      for (;;) {
        if (!Write(path, new_bytes) || !Write(path, old_bytes)) ::_exit(12);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;

    const std::string now = ReadFile(path);
    const bool whole = now == old_bytes || now == new_bytes;
    std::vector<std::string> leftovers;
    for (const std::string& name : Names(folder_)) {
      if (files.count(name) != 0) continue;
      EXPECT_TRUE(IsTemporaryName(name, "killed.bmp")) << "a stray file: " << name;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PathOf(name)))) << name;
      leftovers.push_back(name);
    }
    // A save removes what the saves before it left: one killed save
    // leaves one file at most.
    EXPECT_LE(leftovers.size(), 1u);
    if (c.way == SaveWay::kInPlace) {
      EXPECT_EQ(StatOf(second).st_ino, StatOf(path).st_ino);
      if (!whole) {
        // Killed while writing in place: the copy beside it holds the
        // old bytes.
        ASSERT_EQ(leftovers.size(), 1u) << "a part-written file without its copy";
        const std::string copy = ReadFile(PathOf(leftovers.front()));
        EXPECT_TRUE(copy == old_bytes || copy == new_bytes)
            << "the copy holds " << copy.size() << " bytes, neither old nor new";
      }
    } else {
      EXPECT_TRUE(whole) << "the file holds " << now.size() << " bytes, neither old nor new";
    }
    // The next save of the name leaves nothing stray.
    ASSERT_TRUE(Write(path, old_bytes));
    EXPECT_EQ(Names(folder_), files);
    EXPECT_TRUE(ReadFile(path) == old_bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveKillTest,
                         ::testing::Values(KillCase{"UnnamedTemporaryFile", SaveWay::kUnnamed},
                                           KillCase{"NamedTemporaryFile", SaveWay::kNamed},
                                           KillCase{"WrittenInPlace", SaveWay::kInPlace}),
                         CaseName());

// --- Each call of a save failing in turn -----------------------------------------------

// The fault seam: every call is counted and labelled with what it was made
// on ("target" for the file saved, "folder", "temp" for a temporary file
// or the copy of the old bytes, "unnamed" for an open of an unnamed file);
// the call numbered `fail_at` fails with EIO.
struct FaultSeam {
  int fail_at = 0;
  int count = 0;
  bool refuse_unnamed = false;
  std::string target;
  ino_t target_inode = 0;
  std::vector<std::string> labels;
};
FaultSeam fault;

std::string WhatFd(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return "bad";
  if (S_ISDIR(st.st_mode)) return "folder";
  return fault.target_inode != 0 && st.st_ino == fault.target_inode ? "target" : "temp";
}
std::string WhatPath(const char* path) {
  if (fault.target == path) return "target";
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? "folder" : "temp";
}
// Counts the call; true when it is the one that fails.
bool Fails(const std::string& label) {
  fault.labels.push_back(label);
  if (++fault.count != fault.fail_at) return false;
  errno = EIO;
  return true;
}

namespace sys = picture_files::system_call;

SaveSystemCalls FaultCalls() {
  SaveSystemCalls calls;
  calls.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
    return Fails("write " + WhatFd(fd)) ? -1 : sys::write(fd, data, size);
  };
  calls.fsync = [](int fd) { return Fails("fsync " + WhatFd(fd)) ? -1 : sys::fsync(fd); };
  calls.close = [](int fd) {
    const bool fails = Fails("close " + WhatFd(fd));
    const int closed = sys::close(fd);
    return fails ? -1 : closed;
  };
  calls.rename = [](const char* from, const char* to) {
    return Fails("rename " + WhatPath(from)) ? -1 : sys::rename(from, to);
  };
  calls.open = [](const char* path, int flags, mode_t mode) {
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    if (unnamed && fault.refuse_unnamed) {
      errno = EOPNOTSUPP;
      return -1;
    }
    return Fails("open " + (unnamed ? std::string("unnamed") : WhatPath(path)))
               ? -1
               : sys::open(path, flags, mode);
  };
  calls.read = [](int fd, void* data, std::size_t size) -> ssize_t {
    return Fails("read " + WhatFd(fd)) ? -1 : sys::read(fd, data, size);
  };
  calls.linkat = [](int from_folder, const char* from, int to_folder, const char* to, int flags) {
    return Fails("linkat temp") ? -1 : sys::linkat(from_folder, from, to_folder, to, flags);
  };
  calls.unlink = [](const char* path) {
    return Fails("unlink " + WhatPath(path)) ? -1 : sys::unlink(path);
  };
  calls.ftruncate = [](int fd, off_t size) {
    return Fails("ftruncate " + WhatFd(fd)) ? -1 : sys::ftruncate(fd, size);
  };
  calls.fchown = [](int fd, uid_t owner, gid_t group) {
    return Fails("fchown " + WhatFd(fd)) ? -1 : sys::fchown(fd, owner, group);
  };
  calls.fchmod = [](int fd, mode_t mode) {
    return Fails("fchmod " + WhatFd(fd)) ? -1 : sys::fchmod(fd, mode);
  };
  calls.listxattr = [](const char* path, char* names, std::size_t size) -> ssize_t {
    return Fails("listxattr " + WhatPath(path)) ? -1 : sys::listxattr(path, names, size);
  };
  calls.getxattr = [](const char* path, const char* name, void* value,
                      std::size_t size) -> ssize_t {
    return Fails("getxattr " + WhatPath(path)) ? -1 : sys::getxattr(path, name, value, size);
  };
  calls.flistxattr = [](int fd, char* names, std::size_t size) -> ssize_t {
    return Fails("flistxattr " + WhatFd(fd)) ? -1 : sys::flistxattr(fd, names, size);
  };
  calls.fgetxattr = [](int fd, const char* name, void* value, std::size_t size) -> ssize_t {
    return Fails("fgetxattr " + WhatFd(fd)) ? -1 : sys::fgetxattr(fd, name, value, size);
  };
  calls.fsetxattr = [](int fd, const char* name, const void* value, std::size_t size, int flags) {
    return Fails("fsetxattr " + WhatFd(fd)) ? -1 : sys::fsetxattr(fd, name, value, size, flags);
  };
  calls.fremovexattr = [](int fd, const char* name) {
    return Fails("fremovexattr " + WhatFd(fd)) ? -1 : sys::fremovexattr(fd, name);
  };
  return calls;
}

// What a save does when one of its calls fails.
enum class Outcome {
  kRefused,          // false; the file as it was
  kSaved,            // true: the failure cost nothing
  kSavedInPlace,     // true: the file kept its identity by being written in place
  kSavedLeavingCopy  // true, and the copy of the old bytes stays until the next save
};

enum class FileKind { kNew, kReplaced, kHardLinked };

struct FaultCase {
  const char* name;
  FileKind kind;
  bool refuse_unnamed;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Which failures a save gets over, and how; every other one fails it.
Outcome WhenFailing(const std::string& label, FileKind kind) {
  // The folder's flush (and its open for it) after the rename or after
  // the copy is named; the look for the folder's default access list,
  // after which a named temporary file is made instead.
  if (label == "open folder" || label == "fsync folder" || label == "getxattr folder") {
    return Outcome::kSaved;
  }
  if (kind == FileKind::kReplaced) {
    // Reading the old file's attributes or giving them to the new one.
    static const std::set<std::string> identity = {
        "listxattr target", "getxattr target", "fchown temp",       "flistxattr temp",
        "fgetxattr temp",   "fsetxattr temp",  "fremovexattr temp", "fchmod temp"};
    if (identity.count(label) != 0) return Outcome::kSavedInPlace;
  }
  if (kind == FileKind::kHardLinked) {
    // The copy's removal and close once the file holds the new bytes.
    if (label == "unlink temp") return Outcome::kSavedLeavingCopy;
    if (label == "close temp") return Outcome::kSaved;
  }
  return Outcome::kRefused;
}

class SaveFaultTest : public SafeSaveIdentityTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // The folder as each save starts: the file (and its second name) with
  // its old bytes, mode and attribute.
  void Prepare() {
    fs::remove_all(PathOf("f"));
    ASSERT_EQ(::mkdir(PathOf("f").c_str(), 0755), 0);
    path_ = PathOf("f/picture.pic");
    if (GetParam().kind == FileKind::kNew) return;
    MakeFile(path_, old_bytes_, 0640);
    if (attributes_) {
      ASSERT_EQ(::setxattr(path_.c_str(), "user.note", "kept", 4, 0), 0);
    }
    if (GetParam().kind == FileKind::kHardLinked) {
      ASSERT_EQ(::link(path_.c_str(), PathOf("f/second.pic").c_str()), 0);
    }
  }
  // Saves with the seam failing call `fail_at` (none for 0).
  bool SaveFailing(int fail_at) {
    fault = FaultSeam{};
    fault.fail_at = fail_at;
    fault.refuse_unnamed = GetParam().refuse_unnamed;
    fault.target = path_;
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) fault.target_inode = st.st_ino;
    picture_files::save_system_calls() = FaultCalls();
    const bool saved = Write(path_, new_bytes_);
    picture_files::save_system_calls() = saved_calls_;
    return saved;
  }

  const std::string old_bytes_ = std::string(100000, 'o');
  const std::string new_bytes_ = std::string(150000, 'n');
  bool attributes_ = false;
  std::string path_;
};

TEST_P(SaveFaultTest, EachFailingCallLeavesTheOldFileOrSavesItWhole) {
  const FaultCase& c = GetParam();
  attributes_ = c.kind != FileKind::kNew && UserAttributesWork();
  ASSERT_NO_FATAL_FAILURE(Prepare());
  const bool first_save = SaveFailing(0);
  ASSERT_TRUE(first_save);
  const std::vector<std::string> calls = fault.labels;
  ASSERT_FALSE(calls.empty());

  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string& label = calls[i];
    SCOPED_TRACE("call " + std::to_string(i + 1) + " of " + std::to_string(calls.size()) + ": " +
                 label);
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const std::set<std::string> names = Names(PathOf("f"));
    const struct stat before = StatOf(c.kind == FileKind::kNew ? PathOf("f") : path_);
    const auto attributes = Attributes(path_);
    const Outcome expected = WhenFailing(label, c.kind);

    const bool saved = SaveFailing(static_cast<int>(i) + 1);

    ASSERT_EQ(fault.labels.size() > i ? fault.labels[i] : "", label) << "the save went another way";
    if (expected == Outcome::kRefused) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(Names(PathOf("f")), names);
      if (c.kind != FileKind::kNew) {
        EXPECT_TRUE(ReadFile(path_) == old_bytes_) << "the old bytes are lost";
        const struct stat after = StatOf(path_);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(Attributes(path_), attributes);
      }
      continue;
    }
    EXPECT_TRUE(saved);
    EXPECT_TRUE(ReadFile(path_) == new_bytes_) << "the new bytes did not all arrive";
    if (c.kind != FileKind::kNew) {
      const struct stat after = StatOf(path_);
      EXPECT_EQ(after.st_mode & 07777, 0640u);
      EXPECT_EQ(Attributes(path_), attributes);
      if (expected == Outcome::kSavedInPlace) {
        EXPECT_EQ(after.st_ino, before.st_ino);
      }
    }
    std::set<std::string> expected_names = names;
    expected_names.insert("picture.pic");
    if (expected == Outcome::kSavedLeavingCopy) {
      EXPECT_EQ(TemporaryFiles(PathOf("f"), "picture.pic"), 1u);
      ASSERT_TRUE(SaveFailing(0));
    }
    EXPECT_EQ(Names(PathOf("f")), expected_names);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFaultTest,
    ::testing::Values(FaultCase{"NewFile", FileKind::kNew, false},
                      FaultCase{"NewFileWithoutUnnamedFiles", FileKind::kNew, true},
                      FaultCase{"ReplacedFile", FileKind::kReplaced, false},
                      FaultCase{"ReplacedFileWithoutUnnamedFiles", FileKind::kReplaced, true},
                      FaultCase{"HardLinkedFile", FileKind::kHardLinked, false},
                      FaultCase{"HardLinkedFileWithoutUnnamedFiles", FileKind::kHardLinked, true}),
    CaseName());

// A call that says it did what it was asked and did less, as the system
// does when it drops a set-group-ID bit or an attribute it keeps another way.
struct SilentCase {
  const char* name;
  void (*seam)(SaveSystemCalls& calls);
};
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class SaveSilentCallTest : public SafeSaveIdentityTest,
                           public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SaveSilentCallTest, WhatTheNewFileDidNotTakeIsKeptInPlace) {
  const bool attributes = UserAttributesWork();
  const std::string path = PathOf("picture.pic");
  MakeFile(path, "old picture", 0640);
  if (attributes) {
    ASSERT_EQ(::setxattr(path.c_str(), "user.note", "kept", 4, 0), 0);
  } else if (std::string(GetParam().name).find("Attribute") != std::string::npos) {
    GTEST_SKIP() << "the test folder's file system keeps no user.* attributes";
  }
  const auto before = Attributes(path);
  const ino_t inode = StatOf(path).st_ino;
  GetParam().seam(picture_files::save_system_calls());

  ASSERT_TRUE(Write(path, "new picture"));

  EXPECT_EQ(ReadFile(path), "new picture");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
  EXPECT_EQ(Attributes(path), before);
  EXPECT_EQ(StatOf(path).st_ino, inode) << "replaced by a file that is not like it";
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"picture.pic"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveSilentCallTest,
                         ::testing::Values(SilentCase{"ModeNotChanged",
                                                      [](SaveSystemCalls& calls) {
                                                        calls.fchmod = [](int, mode_t) {
                                                          return 0;
                                                        };
                                                      }},
                                           SilentCase{"AttributeNotSet",
                                                      [](SaveSystemCalls& calls) {
                                                        calls.fsetxattr =
                                                            [](int, const char*, const void*,
                                                               std::size_t, int) { return 0; };
                                                      }}),
                         CaseName());

}  // namespace
