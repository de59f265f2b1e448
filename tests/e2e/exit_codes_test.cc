// Exit codes for scripts: asked for with TALVOFONT_EXIT_CODES=1, a refused or
// failed command ends with its code; without it every command ends with 0.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/test_support.h"

namespace {

TEST(ExitCodes, EachRefusalOrFailureHasItsCodeOnlyWhenAsked) {
  talvo_test::TempDir dir;
  // A folder of its own, so that the table written here stays out of the build's.
  std::filesystem::create_directory(dir.File("CodeTable"));
  const std::string exe = talvo_test::InstallTool(dir.path);
  talvo_test::WriteBytes(dir.File("CodeTable/two.bin"), {0x00, 0x41, 0x00, 0x42});
  talvo_test::WriteBytes(dir.File("sheet.bmp"),
                         talvo_test::MakeBmp(talvo_test::GrayRampBmp(48, 24)));
  talvo_test::WriteText(dir.File("TalvoFont.ini"),
                        "[S]\r\nname=DejaVu Sans\r\nCharset=0\r\n[R]\r\n");
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"-v"}, 0},
      {{"-m", "two.bin", "sheet.bmp", "0", "1", "S", "R", "24"}, 0},
      {{"-m", "two.bin", "sheet.bmp", "x", "1", "S", "R", "24"}, 2},   // no number
      {{"-m", "two.bin", "sheet.bmp", "7", "9", "S", "R", "24"}, 2},   // starts past the table
      {{"-m", "none.bin", "sheet.bmp", "0", "1", "S", "R", "24"}, 3},  // no code table
      {{"-m", "two.bin", "none.bmp", "0", "1", "S", "R", "24"}, 3},    // no sheet
      {{"-z", "none.bmp", "out.bmp", "4", "4", "/s"}, 3},              // no source
      {{"-z", "sheet.bmp", "no/such/folder.bmp", "4", "4", "/s"}, 4},  // the save fails
      {{"-z", "sheet.bmp", "out.bmp", "four", "4", "/s"}, 2},
      {{"-r", "none.res", "out.bmp", "1", "2"}, 3},
      {{"-q"}, 2},
  };
  for (const Case& c : cases) {
    auto asked = talvo_test::Run(exe, c.args, "", dir.path, {"TALVOFONT_EXIT_CODES=1"});
    EXPECT_EQ(asked.exit_code, c.code)
        << c.args[0] << " " << (c.args.size() > 2 ? c.args[2] : "") << ": " << asked.err;
    auto plain = talvo_test::Run(exe, c.args, "", dir.path);
    EXPECT_EQ(plain.exit_code, 0) << c.args[0];
    EXPECT_EQ(plain.out, asked.out) << "the console is the same either way";
  }
}

}  // namespace
