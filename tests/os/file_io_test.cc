// The safe save: what it keeps of the file it replaces, what it refuses to
// replace, and what a failed save leaves behind.
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "os/file_io.h"
#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::ReadBytes;
using talvo_test::TempDir;
using talvo_test::WriteBytes;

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
    int made = c.type == S_IFDIR ? mkdir(path.c_str(), 0755)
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

}  // namespace
}  // namespace talvo
