// Exit codes for scripts: asked for with TALVOFONT_EXIT_CODES=1, a refused or
// failed command ends with its code; without it every command ends with 0.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/installed_tool.h"
#include "support/res_builder.h"
#include "support/test_support.h"

namespace {

// A code table folder of its own, so that the tables written here stay out of
// the build's.
struct ExitCodes : talvo_test::InstalledTool {
  ExitCodes() : InstalledTool(talvo_test::CodeTables::Own) {}
};

TEST_F(ExitCodes, EachRefusalOrFailureHasItsCodeOnlyWhenAsked) {
  talvo_test::WriteBytes(dir.File("CodeTable/two.bin"), {0x00, 0x41, 0x00, 0x42});
  // Rows 0 to 2 of a 24-pixel grid: only row 0 lies on the 24-pixel sheet.
  talvo_test::WriteBytes(dir.File("CodeTable/rows.bin"), std::vector<uint8_t>(2 * 48, 0x41));
  // Frame 2 of resource 0 is 6 x 4 pixels, not the sheet's 48 x 24.
  talvo_test::WriteBytes(
      dir.File("font.res"),
      res_test::BuildResFile({{2, {res_test::Frame(4, 4, 8, 1), res_test::Frame(6, 4, 8, 3)}}})
          .bytes);
  // A proof page's name taken by a folder.
  std::filesystem::create_directory(dir.File("blocked-proof-001.png"));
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
      {{"-r", "font.res", "no/such/folder.bmp", "0", "2"}, 4},  // the save cannot create its file
      {{"-w", "font.res", "sheet.bmp", "0", "2"}, 3},           // an image of the wrong size
      {{"-q"}, 2},
      // Every cell of the range lies below the sheet: nothing is drawn.
      {{"-m", "rows.bin", "sheet.bmp", "16", "47", "S", "R", "24"}, 2},
      // Some cells are drawn and the sheet saved, but it cannot hold the rest.
      {{"-m", "rows.bin", "sheet.bmp", "0", "47", "S", "R", "24"}, 5},
      // Nothing to check: an empty range, cells of no pixels.
      {{"-c", "two.bin", "sheet.bmp", "1", "0", "S", "R", "24"}, 2},
      {{"-c", "two.bin", "sheet.bmp", "0", "1", "S", "R", "256"}, 2},
      {{"-c", "two.bin", "sheet.bmp", "0", "1", "S", "R", "24", "blocked"}, 4},  // no page written
  };
  for (const Case& c : cases) {
    auto asked = talvo_test::Run(exe, c.args, "", dir.path, {"TALVOFONT_EXIT_CODES=1"});
    EXPECT_EQ(asked.exit_code, c.code)
        << c.args[0] << " " << (c.args.size() > 2 ? c.args[2] : "") << ": " << asked.err;
    auto plain = talvo_test::Run(exe, c.args, "", dir.path);
    EXPECT_EQ(plain.exit_code, 0) << c.args[0];
    EXPECT_EQ(plain.out, asked.out) << "the console is the same either way";
  }
  // Only the value 1 asks for the codes.
  for (const char* setting :
       {"TALVOFONT_EXIT_CODES=0", "TALVOFONT_EXIT_CODES=", "TALVOFONT_EXIT_CODES=yes"}) {
    EXPECT_EQ(talvo_test::Run(exe, {"-q"}, "", dir.path, {setting}).exit_code, 0) << setting;
    EXPECT_EQ(talvo_test::Run(exe, {"-m", "none.bin", "sheet.bmp", "0", "1", "S", "R", "24"}, "",
                              dir.path, {setting})
                  .exit_code,
              0)
        << setting;
  }
}

}  // namespace
