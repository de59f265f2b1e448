// Files: opens that cannot wait, and the safe save: what it keeps of the file
// it replaces, what it refuses to replace, what a failed save leaves behind,
// and the lock a load-modify-save holds to the rename.
#include "os/file_io.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <grp.h>
#include <string.h>
#include <string>
#include <thread>
#include <vector>

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gtest/gtest.h"
#include "support/file_limit_posix.h"
#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::FolderNames;
using talvo_test::InChildWithSmallFileLimit;
using talvo_test::ReadBytes;
using talvo_test::ReadText;
using talvo_test::TempDir;
using talvo_test::WriteBytes;
using talvo_test::WriteText;
namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode;
}

// Runs body in a child that has dropped its privileges to nobody; its exit
// code, or kSkipped when the drop is impossible (not root, no such user).
constexpr int kSkipped = 77;
template <typename Body>
int AsNobody(Body body) {
  if (geteuid() != 0) return kSkipped;
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(kSkipped);
    _exit(body());
  }
  return pid < 0 ? -1 : talvo_test::WaitFor(pid, 20);
}

// A folder nobody may enter and write in.
void OpenToNobody(const std::string& folder) { ASSERT_EQ(chmod(folder.c_str(), 0777), 0); }

// What SafeWriteFile says in a child whose files may not grow past 4096
// bytes: 0 for the refusal of a file too large, 1 for a save, 2 for another
// reason. The child ignores SIGXFSZ or, like a shell's `ulimit -f`, leaves it
// to end the process: the save must fail as an error either way.
int SaveWithSmallFileLimit(const std::string& path, size_t size, bool ignore_signal = true) {
  int status = 0;
  const bool waited = InChildWithSmallFileLimit(
      !ignore_signal,
      [&] {
        std::vector<uint8_t> data(size, 0x5A);
        FileResult r = SafeWriteFile(path, data.data(), data.size());
        if (r) return 1;
        return r.outcome == FileOutcome::WriteFailed && r.reason == strerror(EFBIG) ? 0 : 2;
      },
      status);
  if (!waited || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

FileResult Save(const std::string& path, const std::string& text) {
  return SafeWriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Everything of the mode goes over to the new file, the set-user, set-group
// and sticky bits included, and (where the process may set them) the owner
// and group; nothing but the target is left in the folder.
TEST(SafeWriteFile, KeepsTheModeOwnerAndGroupOfTheFileItReplaces) {
  const mode_t old_mask = umask(022);
  const bool root = geteuid() == 0;
  struct Case {
    int existing;  // -1: no file yet
    mode_t expect;
  } cases[] = {{0640, 0640},   {0604, 0604},   {0755, 0755},   {-1, 0644},  {04755, 04755},
               {02750, 02750}, {01644, 01644}, {07755, 07755}, {0600, 0600}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("a.bmp");
    if (c.existing >= 0) {
      WriteText(path, "old");
      if (root) {
        ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
      }
      ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.existing)), 0);
    }
    FileResult r = Save(path, "new");
    ASSERT_TRUE(r) << r.reason << " " << std::oct << c.existing;
    EXPECT_FALSE(r.in_place);
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_EQ(FolderNames(dir.path), std::vector<std::string>{"a.bmp"});
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expect) << std::oct << c.existing;
    if (root && c.existing >= 0) {
      EXPECT_EQ(st.st_uid, 4321u) << std::oct << c.existing;
      EXPECT_EQ(st.st_gid, 8765u) << std::oct << c.existing;
    }
  }
  umask(old_mask);
}

// Every failed save leaves the old file whole (or none, where there was
// none) and no temporary file, and says how it failed.
TEST(SafeWriteFile, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  // The size of a 64 x 64 24-bit BMP: 54 bytes of headers and 64 rows of 192.
  const size_t size = 54 + 64 * 192;
  for (bool ignore_signal : {true, false}) {
    TempDir dir;
    EXPECT_EQ(SaveWithSmallFileLimit(dir.File("a.bmp"), size, ignore_signal), 0) << ignore_signal;
    EXPECT_EQ(FolderNames(dir.path), std::vector<std::string>{}) << ignore_signal;
    // Over an existing file: the old file stays whole, and alone.
    WriteBytes(dir.File("a.bmp"), {1, 2, 3});
    EXPECT_EQ(SaveWithSmallFileLimit(dir.File("a.bmp"), size, ignore_signal), 0) << ignore_signal;
    EXPECT_EQ(FolderNames(dir.path), std::vector<std::string>{"a.bmp"}) << ignore_signal;
    EXPECT_EQ(ReadBytes(dir.File("a.bmp")), (std::vector<uint8_t>{1, 2, 3})) << ignore_signal;
  }
  struct Case {
    const char* what;
    std::string target;  // relative to the folder
    FileOutcome outcome;
  } cases[] = {
      {"a missing folder", "missing/t.bmp", FileOutcome::NotFound},
      {"a path through a file", "t.bmp/t.bmp", FileOutcome::NotFound},
      {"a folder", "sub", FileOutcome::NotRegularFile},
      {"a name too long", std::string(300, 'n'), FileOutcome::TooLong},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directory(dir.File("sub"));
    WriteText(dir.File("t.bmp"), "old");
    FileResult r = Save(dir.File(c.target), "x");
    EXPECT_EQ(r.outcome, c.outcome) << c.what << ": " << r.reason;
    EXPECT_FALSE(r.reason.empty()) << c.what;
    EXPECT_EQ(ReadText(dir.File("t.bmp")), "old") << c.what;
    EXPECT_EQ(FolderNames(dir.path), (std::vector<std::string>{"sub", "t.bmp"})) << c.what;
    EXPECT_TRUE(fs::is_empty(dir.File("sub"))) << c.what;
  }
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
    FileResult r = SafeWriteFile(path, data.data(), data.size());
    EXPECT_EQ(r.outcome, FileOutcome::NotRegularFile) << c.what;
    EXPECT_EQ(r.reason, "Not a regular file") << c.what;
    EXPECT_EQ(ModeOf(path) & S_IFMT, c.type) << c.what;
    EXPECT_EQ(FolderNames(dir.path), std::vector<std::string>{"x.bmp"}) << c.what;

    // Through a symbolic link the same: the link and its target stay.
    ASSERT_EQ(symlink("x.bmp", dir.File("link.bmp").c_str()), 0);
    EXPECT_FALSE(SafeWriteFile(dir.File("link.bmp"), data.data(), data.size())) << c.what;
    EXPECT_EQ(ModeOf(path) & S_IFMT, c.type) << c.what;
    EXPECT_EQ(ModeOf(dir.File("link.bmp")) & S_IFMT, static_cast<mode_t>(S_IFLNK)) << c.what;
  }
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
      int accepted = static_cast<bool>(ReadWholeFile(path, bytes));
      accepted += static_cast<bool>(OpenLocked(path, LockMode::Shared, file));
      accepted += static_cast<bool>(OpenLocked(path, LockMode::Exclusive, file));
      accepted += static_cast<bool>(LockForUpdate(path, 0, file));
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

// The longest names a folder takes still save: the temporary name is short.
TEST(SafeWriteFile, SavesTheLongestFileNames) {
  TempDir dir;
  for (size_t length : {248u, 250u, 255u}) {
    const std::string path = dir.File(std::string(length - 4, 'n') + ".bmp");
    ASSERT_TRUE(Save(path, "first")) << length;
    ASSERT_TRUE(Save(path, "second")) << length;
    EXPECT_EQ(ReadText(path), "second") << length;
  }
  EXPECT_EQ(FolderNames(dir.path).size(), 3u);
}

TEST(SafeWriteFile, WritesThroughLinksToTheTargetAndALoopFails) {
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
    FileResult r = Save(looped, "x");
    EXPECT_EQ(r.outcome, FileOutcome::NotRegularFile) << looped;
    EXPECT_EQ(r.reason, strerror(ELOOP));
    EXPECT_FALSE(FollowLinks(looped, followed));
  }
  EXPECT_TRUE(fs::is_symlink(a) && fs::is_symlink(b) && fs::is_symlink(self));
  EXPECT_EQ(FolderNames(dir.path),
            (std::vector<std::string>{"a.bmp", "b.bmp", "link.bmp", "real.bmp", "self.bmp"}));
}

TEST(FileIo, RemoveEntryDurablyRemovesTheNameOnly) {
  TempDir dir;
  const std::string path = dir.File("j");
  std::string reason;
  WriteText(path, "x");
  EXPECT_TRUE(RemoveEntryDurably(path, reason));
  EXPECT_FALSE(talvo_test::Exists(path));
  EXPECT_TRUE(RemoveEntryDurably(path, reason));  // already gone
  // A link goes, and what it names stays.
  const std::string kept = dir.File("kept");
  WriteText(kept, "old");
  ASSERT_EQ(symlink(kept.c_str(), path.c_str()), 0);
  EXPECT_TRUE(RemoveEntryDurably(path, reason));
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(ReadText(kept), "old");
  fs::create_directory(path);
  EXPECT_FALSE(RemoveEntryDurably(path, reason));  // a folder is no file
  EXPECT_FALSE(reason.empty());
  EXPECT_TRUE(fs::is_directory(path));
}

TEST(FileIo, LockForUpdateFailsWhileAnotherHolderKeepsTheFile) {
  TempDir dir;
  const std::string path = dir.File("t.bmp");
  WriteText(path, "x");
  LockedFile first, second;
  ASSERT_TRUE(LockForUpdate(path, 0, first));
  // The wait is spent, then given up, and the result says so; the test bounds
  // its own wait far above the lock's.
  auto waiting = std::async(std::launch::async, [&path] {
    LockedFile waiter;
    return LockForUpdate(path, 300, waiter);
  });
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  FileResult busy = waiting.get();
  EXPECT_EQ(busy.outcome, FileOutcome::Busy);
  EXPECT_GE(busy.waited_ms, 300);
  EXPECT_LT(busy.waited_ms, 10000);
  const std::string told = DescribeFailure(busy);
  EXPECT_NE(told.find("Another program holds it"), std::string::npos) << told;
  EXPECT_NE(told.find("waited 3"), std::string::npos) << told;
  EXPECT_NE(told.find("then run again"), std::string::npos) << told;
  LockedFile shared;
  EXPECT_EQ(OpenLocked(path, LockMode::Shared, shared).outcome, FileOutcome::Busy);
  CloseLocked(first);
  EXPECT_TRUE(LockForUpdate(path, 0, second));
  EXPECT_EQ(LockForUpdate(dir.File("none.bmp"), 0, first).outcome, FileOutcome::NotFound);
}

// Each way an open fails has its own outcome, the same for every open.
TEST(FileIo, OpensSayWhyTheyFailed) {
  TempDir dir;
  WriteText(dir.File("t.bmp"), "x");
  fs::create_directory(dir.File("sub"));
  struct Case {
    std::string path;
    FileOutcome outcome;
  } cases[] = {
      {dir.File("none.bmp"), FileOutcome::NotFound},
      {dir.File("t.bmp/t.bmp"), FileOutcome::NotFound},
      {dir.File("sub"), FileOutcome::NotRegularFile},
      {dir.File(std::string(300, 'n')), FileOutcome::TooLong},
  };
  for (const Case& c : cases) {
    LockedFile file;
    for (LockMode mode : {LockMode::Shared, LockMode::Exclusive}) {
      FileResult r = OpenLocked(c.path, mode, file);
      EXPECT_EQ(r.outcome, c.outcome) << c.path << ": " << r.reason;
      EXPECT_FALSE(r.reason.empty()) << c.path;
    }
    EXPECT_EQ(LockForUpdate(c.path, 0, file).outcome, c.outcome) << c.path;
    std::vector<uint8_t> bytes{1};
    const FileResult read = ReadWholeFile(c.path, bytes);
    EXPECT_EQ(read.outcome, c.outcome) << c.path << ": " << read.reason;
    EXPECT_FALSE(read.reason.empty()) << c.path;
    EXPECT_TRUE(bytes.empty()) << c.path;
  }
}

// A file without any write bit is meant to stay as it is, whoever runs: the
// save and the open for writing refuse it, reading it still works. For an
// ordinary user, a file it may not write is read-only the same way.
TEST(FileIo, AReadOnlyFileIsNeitherReplacedNorOpenedForWriting) {
  struct Case {
    const char* what;
    mode_t mode;
    bool as_nobody;
    const char* told;  // the mode as the reason shows it: permission bits only
  } cases[] = {{"0444 as root", 0444, false, "(mode 0444)"},
               {"0444 as nobody", 0444, true, "(mode 0444)"},
               {"0644 of root as nobody", 0644, true, "(mode 0644, owner 0)"}};
  for (const Case& c : cases) {
    TempDir dir;
    OpenToNobody(dir.path);
    const std::string path = dir.File("t.bmp");
    WriteText(path, "old");
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    auto attempt = [&path, &c] {
      LockedFile file;
      const FileResult saved = Save(path, "new");
      if (saved.outcome != FileOutcome::ReadOnly) return 1;
      if (saved.reason.find(c.told) == std::string::npos) return 5;
      FileResult r = OpenLocked(path, LockMode::Exclusive, file);
      if (r.outcome != FileOutcome::ReadOnly || r.reason.find("read-only") == std::string::npos)
        return 2;
      if (!OpenLocked(path, LockMode::Shared, file)) return 3;
      if (!LockForUpdate(path, 0, file)) return 4;
      return 0;
    };
    const int code = c.as_nobody ? AsNobody(attempt) : attempt();
    if (code == kSkipped) {
      std::printf("skipped %s: privileges cannot be dropped to nobody here\n", c.what);
      continue;
    }
    EXPECT_EQ(code, 0) << c.what << " (5: the reason shows another mode than " << c.told << ")";
    EXPECT_EQ(ReadText(path), "old") << c.what;
    EXPECT_EQ(FolderNames(dir.path), std::vector<std::string>{"t.bmp"}) << c.what;
    EXPECT_EQ(ModeOf(path) & 07777, c.mode) << c.what;
  }
}

// In a folder the user may not write, a file the user may write is still
// saved: over itself, in place, and the result says that it was.
TEST(FileIo, AWritableFileInAFolderTheUserCannotWriteIsSavedInPlace) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  const std::string path = dir.File("t.bmp");
  WriteText(path, "an older and longer text");
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  const ino_t before = Inode(path);
  const std::string keep = dir.File("keep");
  ASSERT_TRUE(fs::create_directory(keep));
  if (geteuid() == 0) {
    ASSERT_EQ(chown(keep.c_str(), 65534, 65534), 0);
  }
  const int code = AsNobody([&path, &keep] {
    const std::string text = "new";
    FileResult r =
        SafeWriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), keep);
    return r && r.in_place ? 0 : 1;
  });
  if (code == kSkipped) GTEST_SKIP() << "privileges cannot be dropped to nobody here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadText(path), "new");
  EXPECT_EQ(Inode(path), before);
  EXPECT_EQ(FolderNames(dir.path), (std::vector<std::string>{"keep", "t.bmp"}));
  EXPECT_TRUE(fs::is_empty(keep));
}

// A new file in a folder this user may not write is refused for what it is:
// no permission, not a missing folder.
TEST(SafeWriteFile, ANewFileInAFolderTheUserCannotWriteIsRefusedForPermission) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  const std::string path = dir.File("new.bmp");
  const int code = AsNobody([&path] {
    const FileResult r = Save(path, "new");
    if (r.outcome != FileOutcome::NoAccess) return 1;
    return r.reason == strerror(EACCES) ? 0 : 2;
  });
  if (code == kSkipped) GTEST_SKIP() << "privileges cannot be dropped to nobody here";
  EXPECT_EQ(code, 0) << "1: another outcome, 2: another reason";
  EXPECT_TRUE(fs::is_empty(dir.path));
}

// ---- writing over a file in place, its old bytes kept meanwhile ----

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// Runs WriteInPlaceKeepingOld in a child whose files may not grow past 4096
// bytes, with SIGXFSZ left to end it: a process killed in the middle of the
// write. True when the child died that way.
bool KilledWhileWritingInPlace(const std::string& target, const std::vector<uint8_t>& data,
                               const std::string& keep) {
  int status = 0;
  const bool waited = InChildWithSmallFileLimit(
      true,
      [&] {
        (void)WriteInPlaceKeepingOld(target, data.data(), data.size(), keep);
        return 0;
      },
      status);
  return waited && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

TEST(InPlaceSave, KeepsEveryNameAndLetsTheOldBytesGoOnceTheNewAreOnTheDisk) {
  TempDir dir;
  const std::string path = dir.File("t.bmp"), keep = dir.File("state/saves");
  WriteBytes(path, Pattern(5000, 1));
  ASSERT_EQ(link(path.c_str(), dir.File("other.bmp").c_str()), 0);
  const ino_t before = Inode(path);
  for (size_t size : {size_t{9000}, size_t{3}, size_t{0}}) {
    const std::vector<uint8_t> data = Pattern(size, 9);
    const FileResult r = WriteInPlaceKeepingOld(path, data.data(), data.size(), keep);
    ASSERT_TRUE(r) << size << ": " << r.reason;
    EXPECT_TRUE(r.in_place);
    EXPECT_EQ(ReadBytes(path), data) << size;
    EXPECT_EQ(ReadBytes(dir.File("other.bmp")), data) << size;
    EXPECT_EQ(Inode(path), before);
    EXPECT_TRUE(fs::is_empty(keep)) << size;
  }
  EXPECT_EQ(ModeOf(keep) & 0777, 0700u);  // the old bytes are the user's alone
}

// Every refusal comes before the first byte of the target changes.
TEST(InPlaceSave, ARefusalLeavesTheTargetAsItWas) {
  struct Case {
    const char* what;
    std::string keep;  // relative to the folder; "" for none
    size_t new_size;
    FileOutcome outcome;
  } cases[] = {
      {"no folder to keep the old bytes in", "", 10, FileOutcome::NoAccess},
      {"a keep folder that cannot be made", "t.bmp/saves", 10, FileOutcome::NoAccess},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("t.bmp");
    WriteBytes(path, Pattern(100, 1));
    const std::vector<uint8_t> data = Pattern(c.new_size, 5);
    const FileResult r = WriteInPlaceKeepingOld(path, data.data(), data.size(),
                                                c.keep.empty() ? "" : dir.File(c.keep));
    EXPECT_EQ(r.outcome, c.outcome) << c.what << ": " << r.reason;
    EXPECT_FALSE(r.reason.empty()) << c.what;
    EXPECT_FALSE(r.target_changed) << c.what;
    EXPECT_EQ(ReadBytes(path), Pattern(100, 1)) << c.what;
    EXPECT_EQ(FolderNames(dir.path), std::vector<std::string>{"t.bmp"}) << c.what;
  }
  // No room for the new bytes (here: the file size limit): the target is
  // never cut, whether the room is checked first or the write fails.
  TempDir dir;
  const std::string path = dir.File("t.bmp"), keep = dir.File("keep");
  WriteBytes(path, Pattern(100, 1));
  int status = 0;
  ASSERT_TRUE(InChildWithSmallFileLimit(
      false,
      [&] {
        const std::vector<uint8_t> data = Pattern(8192, 5);
        const FileResult r = WriteInPlaceKeepingOld(path, data.data(), data.size(), keep);
        return r.outcome == FileOutcome::WriteFailed && !r.target_changed ? 0 : 1;
      },
      status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadBytes(path), Pattern(100, 1));
  EXPECT_TRUE(!fs::exists(keep) || fs::is_empty(keep));
}

// A run killed while it wrote a file over in place leaves the file cut and
// its old bytes kept; the next run puts them back, or lets them go where
// they are no longer needed, or sets aside what is no longer that file's.
TEST(InPlaceSave, TheNextRunPutsBackWhatAKilledRunCut) {
  struct Case {
    const char* what;
    // 0: nothing; 1: the save is finished by hand; 2: another file at the
    // name; 3: the file written over since by other means, in place
    int after;
    bool shared_folder;
    std::vector<KeptFileOutcome> told;
  } cases[] = {
      {"cut", 0, false, {KeptFileOutcome::Restored}},
      {"finished after all", 1, false, {}},
      {"replaced by another file", 2, false, {KeptFileOutcome::SetAside}},
      {"written over in place since", 3, false, {KeptFileOutcome::SetAside}},
      {"in a folder others may write", 0, true, {KeptFileOutcome::FolderShared}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("t.bmp"), keep = dir.File("keep");
    const std::vector<uint8_t> old = Pattern(100, 1), data = Pattern(8192, 5);
    WriteBytes(path, old);
    ASSERT_TRUE(KilledWhileWritingInPlace(path, data, keep)) << c.what;
    const std::vector<uint8_t> cut = ReadBytes(path);
    ASSERT_NE(cut, old) << c.what;
    ASSERT_EQ(FolderNames(keep).size(), 1u) << c.what;
    if (c.after == 1) WriteBytes(path, data);
    if (c.after == 2) {
      fs::rename(path, dir.File("moved.bmp"));  // kept, so that its number is not reused
      WriteBytes(path, Pattern(50, 3));
    }
    // The same file, as long as the cut one, with other bytes: no cut write.
    if (c.after == 3) WriteBytes(path, Pattern(cut.size(), 7));
    if (c.shared_folder) {
      ASSERT_EQ(chmod(keep.c_str(), 0777), 0);
    }
    const std::vector<KeptFileReport> reports = RestoreKeptFiles(keep);
    std::vector<KeptFileOutcome> told;
    for (const KeptFileReport& report : reports) told.push_back(report.outcome);
    EXPECT_EQ(told, c.told) << c.what;
    const std::vector<uint8_t> expect = c.after == 1      ? data
                                        : c.after == 2    ? Pattern(50, 3)
                                        : c.after == 3    ? Pattern(cut.size(), 7)
                                        : c.shared_folder ? cut
                                                          : old;
    EXPECT_EQ(ReadBytes(path), expect) << c.what;
    const std::vector<std::string> left = FolderNames(keep);
    if (c.after >= 2) {
      ASSERT_EQ(left.size(), 1u) << c.what;
      EXPECT_NE(left[0].find(".aside"), std::string::npos) << c.what;
      EXPECT_EQ(reports[0].target, path);
    } else {
      EXPECT_EQ(left.size(), c.shared_folder ? 1u : 0u) << c.what;
    }
    if (c.after == 0 && !c.shared_folder) {
      EXPECT_EQ(reports[0].target, path);
    }
  }
}

// A save over a file with other names writes it in place under a kept copy
// of its old bytes, so that every name shows the new picture; with nowhere
// to keep them, the rename still saves the name given.
TEST(SafeWriteFile, AFileWithOtherNamesShowsTheNewBytesUnderEveryName) {
  for (bool keep_given : {true, false}) {
    TempDir dir;
    const std::string path = dir.File("t.bmp"), other = dir.File("other.bmp");
    const std::string keep = keep_given ? dir.File("keep") : "";
    WriteText(path, "old");
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    const std::string text = "new picture";
    const FileResult r =
        SafeWriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), keep);
    ASSERT_TRUE(r) << r.reason;
    EXPECT_FALSE(r.in_place);  // nothing the user must hear of
    EXPECT_EQ(ReadText(path), text);
    EXPECT_EQ(ReadText(other), keep_given ? text : "old");
    EXPECT_EQ(Inode(path) == Inode(other), keep_given);
    if (keep_given) {
      EXPECT_TRUE(fs::is_empty(keep));
    }
  }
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
    bool ok = static_cast<bool>(LockForUpdate(path, 60000, second));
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

// A journal is the user's alone; a report made for the user to open or hand
// on is as readable as the user's mask lets any new file be.
TEST(RecordEntries, TakeTheAccessAskedFor) {
  talvo_test::TempDir dir;
  const uint8_t data[] = {1};
  const mode_t mask = umask(022);
  ASSERT_EQ(CreateFileDurably(dir.File("journal"), data, 1).outcome, NewFileOutcome::Created);
  ASSERT_EQ(CreateFileDurably(dir.File("report"), data, 1, NewFileAccess::AsMaskAllows).outcome,
            NewFileOutcome::Created);
  umask(mask);
  struct stat journal {};
  struct stat report {};
  ASSERT_EQ(stat(dir.File("journal").c_str(), &journal), 0);
  ASSERT_EQ(stat(dir.File("report").c_str(), &report), 0);
  EXPECT_EQ(journal.st_mode & 0777, 0600u);
  EXPECT_EQ(report.st_mode & 0777, 0644u);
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

// Folders are made with every missing parent, for this user only; a failure
// names the part of the path that could not be made, not a later one.
TEST(CreateFolders, MakesEveryMissingParentOrNamesThePartThatFailed) {
  TempDir dir;
  WriteText(dir.File("plain"), "x");
  fs::create_directory(dir.File("shut"));
  struct Case {
    std::string folder;  // under dir; empty: the empty path itself
    bool made;
    std::string reason;  // for a failure: the part named, then the system's words
  };
  const Case cases[] = {
      {"a/b/c", true, ""},
      {"a/b/c/", true, ""},
      {"a", true, ""},  // already there
      {"plain", false, "plain: " + std::string(strerror(ENOTDIR))},
      {"plain/d/e", false, "plain/d: " + std::string(strerror(ENOTDIR))},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(CreateFolders(dir.File(c.folder), reason), c.made) << c.folder;
    if (c.made) {
      EXPECT_TRUE(fs::is_directory(dir.File(c.folder))) << c.folder;
      EXPECT_EQ(ModeOf(dir.File(c.folder)) & 0777, 0700u) << c.folder;
    } else {
      EXPECT_EQ(reason, dir.File(c.reason)) << c.folder;
    }
  }
  std::string reason;
  EXPECT_FALSE(CreateFolders("", reason));
  EXPECT_EQ(reason, strerror(ENOENT));
  // A folder the user may not write in: its first missing child is named.
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.File("shut").c_str(), 0755), 0);
  const std::string deep = dir.File("shut/x/y");
  const std::string expected = dir.File("shut/x") + ": " + strerror(EACCES);
  const int code = AsNobody([&] {
    std::string why;
    return !CreateFolders(deep, why) && why == expected ? 0 : 1;
  });
  if (code == kSkipped) GTEST_SKIP() << "privileges cannot be dropped to nobody here";
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace talvo
