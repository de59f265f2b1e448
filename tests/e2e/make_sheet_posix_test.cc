// The sheet builder with a font file named in its style: a named pipe there
// is refused at once with a reason, and a real file draws without a word
// about the face name the style also gives.
#include <filesystem>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/installed_tool.h"
#include "support/test_support.h"

namespace {

using talvo_test::ReadBytes;
using talvo_test::WriteBytes;

// A face the test setup installs.
const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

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

}  // namespace
