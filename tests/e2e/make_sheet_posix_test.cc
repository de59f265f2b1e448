// The sheet builder with a font file named in its style: a named pipe there
// is refused at once with a reason, and a real file draws without a word
// about the face name the style also gives. A run killed while several
// threads draw leaves the sheet as it was.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/faces_posix.h"
#include "support/installed_tool.h"
#include "support/test_support.h"

namespace {

using talvo_test::FolderNames;
using talvo_test::ReadBytes;
using talvo_test::WriteBytes;

// A face the test setup installs.
using talvo_test::kDejaVuSans;

// Far above what a refusal takes; a run that waits on the pipe never ends.
constexpr double kBoundSeconds = 5;

// A code table folder of its own: the installed tool would otherwise link the
// build's, and the table written here would end up in the package.
struct FontFileSheet : talvo_test::InstalledTool {
  FontFileSheet() : InstalledTool(talvo_test::CodeTables::Own) {}
  std::string sheet = dir.File("sheet.bmp");
  void SetUp() override {
    WriteBytes(dir.File("CodeTable/latin.bin"), {0x00, 0x41, 0x00, 0x42});
    WriteBytes(sheet, talvo_test::MakeBmp(talvo_test::GrayRampBmp(16 * 24, 24)));
  }
  talvo_test::RunResult Make(const std::string& styles) {
    Settings(styles + "[R]\r\n");
    return talvo_test::RunWithin(kBoundSeconds, exe,
                                 {"-m", "latin.bin", "sheet.bmp", "0", "1", "F", "R", "24"}, "",
                                 dir.path);
  }
};

TEST_F(FontFileSheet, ANamedPipeIsRefusedAtOnceWithAReason) {
  const std::string pipe = dir.File("pipe.ttf");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::vector<uint8_t> original = ReadBytes(sheet);
  auto r = Make("[F]\r\nname=DejaVu Sans\r\nfile=pipe.ttf\r\n");
  ASSERT_FALSE(r.timed_out) << "-m waited on the pipe";
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "Parameter error.\r\n\r\n");
  EXPECT_TRUE(talvo_test::IsOneDiagnostic(r.err)) << r.err;
  EXPECT_NE(r.err.find("\"" + pipe + "\": it is missing or is no regular file"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadBytes(sheet), original);
}

// The face comes from the file; the style's name (a face this machine lacks)
// only says which face of the file on systems that pick faces by name.
TEST_F(FontFileSheet, AFileIsUsedWithoutSayingTheNamedFaceIsMissing) {
  if (!talvo_test::Exists(kDejaVuSans)) GTEST_SKIP() << kDejaVuSans << " is not installed";
  auto r = Make(std::string("[F]\r\nname=MS Gothic\r\nCharset=0\r\nfile=") + kDejaVuSans + "\r\n");
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.out.rfind("Creating Font: [MS Gothic] [Normal] [ANSI]\r\n", 0), 0u) << r.out;
  EXPECT_EQ(r.err.find("is not installed"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("MS Gothic"), std::string::npos) << r.err;
  std::vector<uint8_t> out = ReadBytes(sheet);
  int inked = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 48; ++x) inked += talvo_test::BmpPixel(out, x, y).g > 96;
  EXPECT_GT(inked, 20);
}

// Starts -m over the whole GBK table in folder with four drawing threads,
// waits until its percentage shows that drawing has begun, lets it draw for
// a while, then kills it; the run's exit code as RunResult gives it, or -1
// when it never began drawing.
int KillWhileDrawing(const std::string& exe, const std::string& folder,
                     std::chrono::milliseconds drawing) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(out[0]);
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("TALVOFONT_THREADS", "4", 1);
    execl(exe.c_str(), exe.c_str(), "-m", "gbk.bin", "sheet.bmp", "0", "65535", "F", "R", "24",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string shown;
  char buffer[256];
  ssize_t got = 0;
  while (shown.find("0 %") == std::string::npos && (got = read(out[0], buffer, sizeof buffer)) > 0)
    shown.append(buffer, static_cast<size_t>(got));
  const bool began = shown.find("0 %") != std::string::npos;
  std::this_thread::sleep_for(drawing);
  kill(pid, SIGKILL);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!began) return -1;
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(ManyThreads, AKillWhileTheyDrawLeavesTheSheetAsItWas) {
  talvo_test::TempDir dir;
  const std::string exe = talvo_test::InstallTool(dir.path);
  // A large glyph canvas makes each code slow to draw: the kill comes long
  // before the last one.
  talvo_test::WriteText(
      dir.File("TalvoFont.ini"),
      std::string("[F]\r\nfile=") + kDejaVuSans + "\r\nCharset=134\r\n[R]\r\nsw=400\r\nsh=400\r\n");
  const std::vector<uint8_t> old =
      talvo_test::MakeBmp(talvo_test::GrayRampBmp(16 * 24, 1362 * 24, 90));
  for (const int ms : {0, 150}) {
    WriteBytes(dir.File("sheet.bmp"), old);
    const std::vector<std::string> before = FolderNames(dir.path);
    const int code = KillWhileDrawing(exe, dir.path, std::chrono::milliseconds(ms));
    EXPECT_EQ(code, 128 + SIGKILL) << ms << " ms";
    EXPECT_TRUE(ReadBytes(dir.File("sheet.bmp")) == old) << ms << " ms";
    EXPECT_EQ(FolderNames(dir.path), before) << ms << " ms";
  }
}

}  // namespace
