// Files on Windows: the update lock's hidden file beside its target, saves
// that leave nothing behind when they fail, a wait for a held lock bounded by
// the caller, and names as long as a name may be.
#include "os/file_io.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::ReadText;
using talvo_test::TempDir;
using talvo_test::WriteText;

// The names in a folder, hidden ones included, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

// A folder with a name of a few characters at the root of drive C:, so that
// a name as long as a name may be still fits in a full path the system's
// ANSI calls take (MAX_PATH); removed with its contents at destruction.
struct ShortFolder {
  ShortFolder() {
    for (int i = 0; i < 256 && path.empty(); ++i) {
      char name[16];
      snprintf(name, sizeof name, "C:\\t%02x", i);
      if (CreateDirectoryA(name, nullptr)) path = name;
    }
  }
  ~ShortFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  ShortFolder(const ShortFolder&) = delete;
  ShortFolder& operator=(const ShortFolder&) = delete;
  std::string path;
};

FileResult Save(const std::string& path, const std::string& text) {
  return SafeWriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Held from the load to the save, the lock is a hidden file with a short name
// beside the target, whatever the target's own length; it is gone once the
// lock is let go.
TEST(FileIoWin32, TheUpdateLockIsAShortHiddenFileGoneAfterTheSave) {
  for (size_t length : {8u, 250u}) {
    ShortFolder dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string name = std::string(length - 4, 'n') + ".bmp";
    const std::string path = dir.path + "\\" + name;
    WriteText(path, "old");
    LockedFile held;
    FileResult locked = LockForUpdate(path, 0, held);
    ASSERT_TRUE(locked) << length << ": " << locked.reason;
    std::vector<std::string> names = Names(dir.path);
    ASSERT_EQ(names.size(), 2u) << length;
    const std::string lock = names[0] == name ? names[1] : names[0];
    EXPECT_EQ(lock.rfind(".tvf-lock.", 0), 0u) << lock;
    EXPECT_LT(lock.size(), 64u) << lock;
    const DWORD attributes = GetFileAttributesA((dir.path + "\\" + lock).c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN))
        << lock;
    EndReading(held);
    FileResult saved = Save(path, "new");
    ASSERT_TRUE(saved) << length << ": " << saved.reason;
    CloseLocked(held);
    EXPECT_EQ(ReadText(path), "new") << length;
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{name}) << length;
  }
}

// A second load-modify-save waits for the first to let go, up to the bound it
// was given; past the bound it gives up and says how long it waited. The test
// bounds its own wait far above the lock's.
TEST(FileIoWin32, ALoadModifySaveWaitsForAHeldLockUpToItsBound) {
  TempDir dir;
  const std::string path = dir.File("t.bmp");
  WriteText(path, "old");
  LockedFile first;
  ASSERT_TRUE(LockForUpdate(path, 0, first));
  EndReading(first);
  auto waiter = std::async(std::launch::async, [&path] {
    LockedFile second;
    FileResult r = LockForUpdate(path, 5000, second);
    return r.outcome;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  CloseLocked(first);
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(waiter.get(), FileOutcome::Done);

  ASSERT_TRUE(LockForUpdate(path, 0, first));
  auto late = std::async(std::launch::async, [&path] {
    LockedFile second;
    return LockForUpdate(path, 300, second);
  });
  ASSERT_EQ(late.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  FileResult busy = late.get();
  EXPECT_EQ(busy.outcome, FileOutcome::Busy);
  EXPECT_GE(busy.waited_ms, 300);
  EXPECT_NE(DescribeFailure(busy).find("Another program holds it"), std::string::npos);
  CloseLocked(first);
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"t.bmp"});
}

// A target another program holds open without sharing, a read-only target
// and a missing folder: each save fails, says why, and leaves the old file
// alone with no temporary file beside it.
TEST(FileIoWin32, AFailedSaveSaysWhyAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.File("t.bmp");
  WriteText(path, "old");

  HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  FileResult held = Save(path, "new");
  LockedFile file;
  FileResult opened = OpenLocked(path, LockMode::Shared, file);
  CloseHandle(other);
  EXPECT_EQ(held.outcome, FileOutcome::Busy) << held.reason;
  EXPECT_NE(DescribeFailure(held).find("Another program holds it"), std::string::npos);
  EXPECT_EQ(opened.outcome, FileOutcome::Busy) << opened.reason;

  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  FileResult read_only = Save(path, "new");
  EXPECT_EQ(read_only.outcome, FileOutcome::ReadOnly) << read_only.reason;
  EXPECT_NE(read_only.reason.find("read-only"), std::string::npos) << read_only.reason;
  EXPECT_EQ(OpenLocked(path, LockMode::Exclusive, file).outcome, FileOutcome::ReadOnly);
  EXPECT_TRUE(OpenLocked(path, LockMode::Shared, file));  // reading it is still fine
  CloseLocked(file);
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));

  FileResult missing = Save(dir.File("missing\\t.bmp"), "new");
  EXPECT_EQ(missing.outcome, FileOutcome::NotFound) << missing.reason;
  EXPECT_NE(missing.reason, "Success");
  EXPECT_EQ(OpenLocked(dir.File("none.bmp"), LockMode::Shared, file).outcome,
            FileOutcome::NotFound);

  EXPECT_EQ(ReadText(path), "old");
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"t.bmp"});
}

// True when the system takes name, in folder, for a device.
bool SystemSaysDevice(const std::string& path) {
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return n >= 4 && n < sizeof full && std::string(full, 4) == "\\\\.\\";
}

// A reserved device name is no file to save or lock: refused at once for
// what it is, never waited on or blamed on another program.
TEST(FileIoWin32, ADeviceNameIsRefusedForWhatItIs) {
  TempDir dir;
  ASSERT_TRUE(SystemSaysDevice(dir.File("COM1")));
  for (const char* name : {"COM1", "aux.bmp", "NUL", "lpt1.bmp"}) {
    const std::string path = dir.File(name);
    if (!SystemSaysDevice(path)) continue;  // newer systems free names with an extension
    const FileResult saved = Save(path, "new");
    EXPECT_EQ(saved.outcome, FileOutcome::NotRegularFile) << name << ": " << saved.reason;
    EXPECT_NE(saved.reason.find("device"), std::string::npos) << name << ": " << saved.reason;
    LockedFile file;
    const FileResult locked = LockForUpdate(path, kUpdateLockWaitMs, file);
    EXPECT_EQ(locked.outcome, FileOutcome::NotRegularFile) << name << ": " << locked.reason;
    EXPECT_EQ(locked.waited_ms, 0) << name;
  }
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{});
}

// A file with two names: the save writes it in place under a kept copy of
// its old bytes, so that both names show the new bytes, and lets the copy go.
TEST(FileIoWin32, AFileWithTwoNamesShowsTheNewBytesUnderBoth) {
  TempDir dir;
  const std::string path = dir.File("t.bmp"), other = dir.File("other.bmp");
  const std::string keep = dir.File("keep");
  WriteText(path, "an older and longer text");
  if (!CreateHardLinkA(other.c_str(), path.c_str(), nullptr))
    GTEST_SKIP() << "no hard links on this file system";
  const std::string text = "new";
  const FileResult r =
      SafeWriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), keep);
  ASSERT_TRUE(r) << r.reason;
  EXPECT_EQ(ReadText(path), text);
  EXPECT_EQ(ReadText(other), text);
  EXPECT_EQ(Names(keep), std::vector<std::string>{});
  // Written in place directly, longer than before: the same.
  const std::string longer(5000, 'x');
  ASSERT_TRUE(WriteInPlaceKeepingOld(path, reinterpret_cast<const uint8_t*>(longer.data()),
                                     longer.size(), keep));
  EXPECT_EQ(ReadText(other), longer);
  EXPECT_EQ(Names(keep), std::vector<std::string>{});
  EXPECT_TRUE(RestoreKeptFiles(keep).empty());
}

// Folders are made with every missing parent, from a drive and with either
// separator alike; a failure names the part that could not be made, not a
// later one.
TEST(FileIoWin32, CreateFoldersMakesEveryParentOrNamesThePartThatFailed) {
  TempDir dir;
  ShortFolder root;
  ASSERT_FALSE(root.path.empty());
  WriteText(dir.File("plain"), "x");
  struct Case {
    std::string folder;
    bool made;
    std::string named;  // a failure: the start of its reason
  };
  const Case cases[] = {
      {dir.File("a\\b\\c"), true, ""},
      {dir.File("a/b/d/"), true, ""},
      {root.path + "\\x\\y", true, ""},
      {dir.File("plain\\d\\e"), false, dir.File("plain\\d") + ": "},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(CreateFolders(c.folder, reason), c.made) << c.folder;
    if (c.made) {
      EXPECT_TRUE(FolderExists(c.folder)) << c.folder;
    } else {
      EXPECT_EQ(reason.compare(0, c.named.size(), c.named), 0) << reason;
      EXPECT_GT(reason.size(), c.named.size()) << reason;
    }
  }
}

}  // namespace
}  // namespace talvo
