// Files: opens that cannot wait, and the safe save: what it keeps of the file
// it replaces, what it refuses to replace, what a failed save leaves behind,
// and the lock a load-modify-save holds to the rename.
#include "os/file_io.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string.h>
#include <string>
#include <thread>
#include <vector>

#include <errno.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gtest/gtest.h"
#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::ReadBytes;
using talvo_test::ReadText;
using talvo_test::TempDir;
using talvo_test::WriteBytes;
using talvo_test::WriteText;
namespace fs = std::filesystem;

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode;
}

TEST(SafeWriteFile, KeepsTheReplacedFilesPermissionBits) {
  const mode_t old_mask = umask(022);
  TempDir dir;
  const std::vector<uint8_t> data = {1, 2, 3, 4};
  struct Case {
    int existing;  // -1: no file yet
    mode_t expect;
  } cases[] = {{0640, 0640}, {0604, 0604}, {0755, 0755}, {-1, 0644}};
  for (const Case& c : cases) {
    const std::string path = dir.File("a.bmp");
    unlink(path.c_str());
    if (c.existing >= 0) {
      WriteBytes(path, {9});
      ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.existing)), 0);
    }
    std::string reason;
    ASSERT_TRUE(SafeWriteFile(path, data.data(), data.size(), reason)) << reason;
    EXPECT_EQ(ModeOf(path) & 07777, c.expect) << std::oct << c.existing;
    EXPECT_EQ(ReadBytes(path), data);
  }
  umask(old_mask);
}

// What SafeWriteFile says in a child whose files may not grow past 4096
// bytes: 0 for the refusal of a file too large, 1 for a save, 2 for another
// reason.
int SaveWithSmallFileLimit(const std::string& path, size_t size) {
  const pid_t pid = fork();
  if (pid == 0) {
    struct rlimit limit = {4096, 4096};
    signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    std::vector<uint8_t> data(size, 0x5A);
    std::string reason;
    if (SafeWriteFile(path, data.data(), data.size(), reason)) _exit(1);
    _exit(reason == strerror(EFBIG) ? 0 : 2);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(SafeWriteFile, FailedWriteLeavesNoTemporaryFile) {
  // The size of a 64 x 64 24-bit BMP: 54 bytes of headers and 64 rows of 192.
  const size_t size = 54 + 64 * 192;
  TempDir dir;
  EXPECT_EQ(SaveWithSmallFileLimit(dir.File("a.bmp"), size), 0);
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{});

  // Over an existing file: the old file stays whole, and alone.
  WriteBytes(dir.File("a.bmp"), {1, 2, 3});
  EXPECT_EQ(SaveWithSmallFileLimit(dir.File("a.bmp"), size), 0);
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"a.bmp"});
  EXPECT_EQ(ReadBytes(dir.File("a.bmp")), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(SafeWriteFile, NeverReplacesAFifoADeviceOrAFolder) {
  struct Case {
    const char* what;
    mode_t type;
  } cases[] = {{"fifo", S_IFIFO}, {"character device", S_IFCHR}, {"folder", S_IFDIR}};
  const std::vector<uint8_t> data = {1, 2, 3, 4};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("x.bmp");
    int made = c.type == S_IFDIR
                   ? mkdir(path.c_str(), 0755)
                   : mknod(path.c_str(), c.type | 0644, makedev(1, 3));  // like /dev/null
    if (made != 0 && c.type == S_IFCHR) continue;  // a container without the right to make devices
    ASSERT_EQ(made, 0) << c.what;
    std::string reason;
    EXPECT_FALSE(SafeWriteFile(path, data.data(), data.size(), reason)) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
    EXPECT_EQ(ModeOf(path) & S_IFMT, c.type) << c.what;
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"x.bmp"}) << c.what;

    // Through a symbolic link the same: the link and its target stay.
    ASSERT_EQ(symlink("x.bmp", dir.File("link.bmp").c_str()), 0);
    EXPECT_FALSE(SafeWriteFile(dir.File("link.bmp"), data.data(), data.size(), reason)) << c.what;
    EXPECT_EQ(ModeOf(path) & S_IFMT, c.type) << c.what;
    EXPECT_EQ(ModeOf(dir.File("link.bmp")) & S_IFMT, static_cast<mode_t>(S_IFLNK)) << c.what;
  }
}

bool Save(const std::string& path, const std::string& text, std::string* why = nullptr) {
  std::string reason;
  bool ok = SafeWriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), reason);
  if (why) *why = reason;
  return ok;
}

ino_t Inode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Every way of opening a file to read it must come back at once from a named
// pipe that nobody writes to, and from anything else that is no regular file.
TEST(FileIo, OpensRefuseWhatIsNoRegularFileWithoutWaiting) {
  TempDir dir;
  const std::string pipe = dir.File("pipe"), folder = dir.File("folder");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directory(folder);
  for (const std::string& path : {pipe, folder, std::string("/dev/null")}) {
    auto opens = std::async(std::launch::async, [&path] {
      std::vector<uint8_t> bytes;
      LockedFile file;
      int accepted = ReadWholeFile(path, bytes);
      accepted += OpenLocked(path, LockMode::Shared, file);
      accepted += OpenLocked(path, LockMode::Exclusive, file);
      accepted += LockForUpdate(path, 0, file);
      return accepted;
    });
    // A hang would fail here; the bound is far above what the opens take.
    ASSERT_EQ(opens.wait_for(std::chrono::seconds(10)), std::future_status::ready) << path;
    EXPECT_EQ(opens.get(), 0) << path;
  }
}

TEST(FileIo, RegularFilesStillOpenAndRead) {
  TempDir dir;
  const std::string path = dir.File("a.txt");
  WriteText(path, "hello");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
  LockedFile file;
  ASSERT_TRUE(OpenLocked(path, LockMode::Exclusive, file));
  char c = 0;
  EXPECT_TRUE(ReadAt(file, 1, &c, 1));
  EXPECT_EQ(c, 'e');
  EXPECT_TRUE(WriteAt(file, 0, "J", 1));
  EXPECT_TRUE(SyncFile(file));
  EXPECT_EQ(ReadText(path), "Jello");
}

TEST(FileIo, SaveLeavesOnlyTheTargetAndKeepsItsModeOwnerAndGroup) {
  TempDir dir;
  const std::string path = dir.File("t.bmp");
  WriteText(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
  }
  ASSERT_TRUE(Save(path, "new"));
  EXPECT_EQ(ReadText(path), "new");
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"t.bmp"});
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
  }
}

// The longest names a folder takes still save: the temporary name is short.
TEST(FileIo, SaveOfTheLongestFileNames) {
  TempDir dir;
  for (size_t length : {248u, 250u, 255u}) {
    const std::string path = dir.File(std::string(length - 4, 'n') + ".bmp");
    ASSERT_TRUE(Save(path, "first")) << length;
    ASSERT_TRUE(Save(path, "second")) << length;
    EXPECT_EQ(ReadText(path), "second") << length;
  }
  EXPECT_EQ(Names(dir.path).size(), 3u);
}

TEST(FileIo, SaveThroughLinksWritesTheTargetAndALoopFails) {
  TempDir dir;
  const std::string target = dir.File("real.bmp"), link = dir.File("link.bmp");
  WriteText(target, "old");
  fs::create_symlink("real.bmp", link);
  ASSERT_TRUE(Save(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadText(target), "new");
  std::string followed;
  ASSERT_TRUE(FollowLinks(link, followed));
  EXPECT_EQ(followed, target);

  const std::string a = dir.File("a.bmp"), b = dir.File("b.bmp"), self = dir.File("self.bmp");
  fs::create_symlink("b.bmp", a);
  fs::create_symlink("a.bmp", b);
  fs::create_symlink("self.bmp", self);
  for (const std::string& looped : {a, self}) {
    std::string reason;
    EXPECT_FALSE(Save(looped, "x", &reason)) << looped;
    EXPECT_EQ(reason, strerror(ELOOP));
    EXPECT_FALSE(FollowLinks(looped, followed));
  }
  EXPECT_TRUE(fs::is_symlink(a) && fs::is_symlink(b) && fs::is_symlink(self));
  EXPECT_EQ(Names(dir.path),
            (std::vector<std::string>{"a.bmp", "b.bmp", "link.bmp", "real.bmp", "self.bmp"}));
}

TEST(FileIo, FailedSavesLeaveTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  const std::string folder = dir.File("sub"), path = folder + "/t.bmp";
  fs::create_directory(folder);
  EXPECT_FALSE(Save(dir.File("missing/t.bmp"), "x"));
  EXPECT_FALSE(Save(folder, "x"));  // a folder is no file to replace
  WriteText(path, "old");
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  if (geteuid() != 0) {
    EXPECT_FALSE(Save(path, "new"));
  }
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"t.bmp"});
}

TEST(FileIo, RemoveFileDurably) {
  TempDir dir;
  const std::string path = dir.File("j");
  WriteText(path, "x");
  EXPECT_TRUE(RemoveFileDurably(path));
  EXPECT_FALSE(talvo_test::Exists(path));
  EXPECT_TRUE(RemoveFileDurably(path));  // already gone
  fs::create_directory(path);
  EXPECT_FALSE(RemoveFileDurably(path));  // a folder is no file
}

TEST(FileIo, LockForUpdateFailsWhileAnotherHolderKeepsTheFile) {
  TempDir dir;
  const std::string path = dir.File("t.bmp");
  WriteText(path, "x");
  LockedFile first, second;
  ASSERT_TRUE(LockForUpdate(path, 0, first));
  EXPECT_FALSE(LockForUpdate(path, 50, second));
  LockedFile shared;
  EXPECT_FALSE(OpenLocked(path, LockMode::Shared, shared));
  CloseLocked(first);
  EXPECT_TRUE(LockForUpdate(path, 0, second));
  EXPECT_FALSE(LockForUpdate(dir.File("none.bmp"), 0, first));
}

// The first holder saves (renames a new file over the path) and lets go: the
// waiting one must end up holding the new file, never the replaced one.
TEST(FileIo, LockForUpdateFollowsASaveThatReplacedThePath) {
  TempDir dir;
  const std::string path = dir.File("t.bmp");
  WriteText(path, "old");
  LockedFile first;
  ASSERT_TRUE(LockForUpdate(path, 0, first));
  auto waiter = std::async(std::launch::async, [&path] {
    LockedFile second;
    bool ok = LockForUpdate(path, 60000, second);
    std::string text(3, '\0');
    ok = ok && ReadAt(second, 0, text.data(), 3);
    return ok ? text : std::string("failed");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const ino_t before = Inode(path);
  ASSERT_TRUE(Save(path, "new"));
  EXPECT_NE(Inode(path), before);
  CloseLocked(first);
  EXPECT_EQ(waiter.get(), "new");
}

// ---- records that must never be written through a link ----

// What a record's reader finds at a name: it never opens through a link,
// never waits on a pipe, and takes a name nothing can have for no entry.
TEST(RecordEntries, AreReadOnlyWhenTheNameIsARegularFile) {
  talvo_test::TempDir dir;
  WriteBytes(dir.File("plain"), {1, 2, 3});
  std::filesystem::create_symlink(dir.File("plain"), dir.File("link"));
  std::filesystem::create_symlink(dir.File("none"), dir.File("dangling"));
  std::filesystem::create_directory(dir.File("folder"));
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  struct Case {
    std::string name;
    uint64_t max;
    EntryReadOutcome outcome;
  };
  const Case cases[] = {
      {"plain", 3, EntryReadOutcome::Read},
      {"plain", 2, EntryReadOutcome::TooLarge},
      {"none", 9, EntryReadOutcome::Missing},
      {"plain/below", 9, EntryReadOutcome::Missing},
      {std::string(300, 'n'), 9, EntryReadOutcome::Missing},
      {"link", 9, EntryReadOutcome::NotRegular},
      {"dangling", 9, EntryReadOutcome::NotRegular},
      {"folder", 9, EntryReadOutcome::NotRegular},
      {"pipe", 9, EntryReadOutcome::NotRegular},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out = {7};
    EXPECT_EQ(ReadRegularEntry(dir.File(c.name), c.max, out).outcome, c.outcome) << c.name;
    const std::vector<uint8_t> expect = c.outcome == EntryReadOutcome::Read
                                            ? std::vector<uint8_t>{1, 2, 3}
                                            : std::vector<uint8_t>{};
    EXPECT_EQ(out, expect) << c.name;
  }
}

TEST(RecordEntries, AreCreatedOnlyWhereNothingHasTheName) {
  talvo_test::TempDir dir;
  WriteBytes(dir.File("plain"), {1});
  std::filesystem::create_symlink(dir.File("target"), dir.File("dangling"));
  const uint8_t data[] = {4, 5};
  for (const char* name : {"plain", "dangling"}) {
    NewFileResult r = CreateFileDurably(dir.File(name), data, sizeof data);
    EXPECT_EQ(r.outcome, NewFileOutcome::Taken) << name;
  }
  EXPECT_FALSE(talvo_test::Exists(dir.File("target")));
  EXPECT_EQ(ReadBytes(dir.File("plain")), std::vector<uint8_t>{1});
  NewFileResult r = CreateFileDurably(dir.File("no/folder"), data, sizeof data);
  EXPECT_EQ(r.outcome, NewFileOutcome::Failed);
  EXPECT_EQ(r.reason, strerror(ENOENT));
  ASSERT_EQ(CreateFileDurably(dir.File("new"), data, sizeof data).outcome, NewFileOutcome::Created);
  EXPECT_EQ(ReadBytes(dir.File("new")), (std::vector<uint8_t>{4, 5}));
  // Moved aside only onto a free name.
  bool taken = false;
  std::string reason;
  EXPECT_FALSE(RenameNoReplace(dir.File("new"), dir.File("plain"), taken, reason));
  EXPECT_TRUE(taken);
  EXPECT_TRUE(RenameNoReplace(dir.File("new"), dir.File("aside"), taken, reason));
  EXPECT_EQ(ReadBytes(dir.File("aside")), (std::vector<uint8_t>{4, 5}));
  EXPECT_EQ(ReadBytes(dir.File("plain")), std::vector<uint8_t>{1});
  EXPECT_TRUE(CreateFolders(dir.File("a/b/c"), reason));
  EXPECT_FALSE(CreateFolders(dir.File("plain/d"), reason));
}

}  // namespace
}  // namespace talvo
