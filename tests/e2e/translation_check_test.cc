// The translation check run as a user runs it, on every system: the report
// holds exactly the characters the game cannot show with their counts and
// first places, a binary file of the folder is skipped and named, bad input
// gets one line and writes nothing, and the exit code says what was found.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "support/translation_fixture.h"

namespace {

using talvo_test::Exists;
using talvo_test::ReadText;

std::vector<std::string> CsvLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

const char kHeader[] = "problem,character,unicode,code,index,count,file,line,column";

// A face that cannot be opened: the checks of the sheet still run, and
// standard error says which were left out.
TEST(TranslationCheck, ReportOfAFolderWithoutTheFace) {
  talvo_test::TranslationFixture fixture("file=no-such-font.ttf");
  const auto r = fixture.Check({"tr"});
  EXPECT_EQ(r.exit_code, 5) << r.err;
  EXPECT_EQ(r.out, "Checking Translation...........<WAIT>\b\b\b\b\b\b<FAIL>\r\n\r\n");
  EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
  EXPECT_NE(r.err.find("skipped d.bin: not text"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("fallback, missing and cut were not checked"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("16 characters in 3 files (5 lines), 11 distinct; 4 the game cannot show "
                       "(1 not-in-code-page, 1 not-in-table, 1 outside, 1 empty-cell); "
                       "2 single-byte; wrote sheet-translation-report.csv and "
                       "sheet-translation-lines.png"),
            std::string::npos)
      << r.err;
  const std::string report = ReadText(fixture.dir.File("sheet-translation-report.csv"));
  ASSERT_EQ(report.rfind("\xEF\xBB\xBF", 0), 0u) << "a byte order mark first";
  std::vector<std::string> expected{kHeader};
  for (const auto& rows : {talvo_test::SheetProblemRows(), talvo_test::SingleByteRows()})
    expected.insert(expected.end(), rows.begin(), rows.end());
  EXPECT_EQ(CsvLines(report.substr(3)), expected);
  EXPECT_TRUE(Exists(fixture.dir.File("sheet-translation-lines.png")));
}

// Counts and first places across files and encodings; a prefix names the
// files; a text the game shows whole ends with 0.
TEST(TranslationCheck, OneFileAndAPrefix) {
  talvo_test::TranslationFixture fixture("file=no-such-font.ttf");
  // UTF-16: β 堃; the code page: α β.
  auto r = fixture.Check({"tr/b.txt", "out"});
  EXPECT_EQ(r.exit_code, 5) << r.err;
  EXPECT_EQ(CsvLines(ReadText(fixture.dir.File("out-report.csv")).substr(3)),
            (std::vector<std::string>{kHeader,
                                      "not-in-table,\xE5\xA0\x83,U+5803,0x88D2,,1,"
                                      "tr/b.txt,1,2"}));
  r = fixture.Check({"tr/c.txt", "clean"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Checking Translation...........<WAIT>\b\b\b\b\b\b< OK >\r\n\r\n");
  EXPECT_EQ(CsvLines(ReadText(fixture.dir.File("clean-report.csv")).substr(3)),
            std::vector<std::string>{kHeader});
  EXPECT_TRUE(Exists(fixture.dir.File("clean-lines.png")));
  // The files of a check in the folder it checks are left out of the text.
  r = fixture.Check({"tr", "tr/again"});
  ASSERT_EQ(r.exit_code, 5) << r.err;
  r = fixture.Check({"tr", "tr/again"});
  EXPECT_EQ(r.exit_code, 5) << r.err;
  EXPECT_NE(r.err.find("left out again-report.csv"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("16 characters in 3 files"), std::string::npos) << r.err;
  // Without TALVOFONT_EXIT_CODES every command ends with 0.
  EXPECT_EQ(fixture.Check({"tr"}, false).exit_code, 0);
}

// Bad input: one clear line, the code of an input that is missing, and no
// file written.
TEST(TranslationCheck, BadInputWritesNothing) {
  talvo_test::TranslationFixture fixture("file=no-such-font.ttf");
  talvo_test::WriteText(fixture.dir.File("bin.txt"), std::string("ab\0cd", 5));
  talvo_test::WriteText(fixture.dir.File("notbmp.bmp"), "not a picture");
  std::filesystem::create_directory(fixture.dir.File("binaries"));
  // A prefix whose report would be the sheet, by another name.
  std::error_code linked;
  std::filesystem::create_hard_link(fixture.dir.File("sheet.bmp"), fixture.dir.File("x-report.csv"),
                                    linked);
  // A prefix whose report would be the text file given.
  talvo_test::WriteText(fixture.dir.File("y-report.csv"), "text");
  talvo_test::WriteBytes(fixture.dir.File("binaries/x.dat"), {0x00, 0x01});
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string message;
    int code;
  } cases[] = {
      {"no translation",
       {"-t", "t.bin", "sheet.bmp", "S", "R", "24", "none.txt"},
       "no translation file or folder at none.txt",
       3},
      {"no code table",
       {"-t", "none.bin", "sheet.bmp", "S", "R", "24", "tr"},
       "no code table at",
       3},
      {"no sheet",
       {"-t", "t.bin", "none.bmp", "S", "R", "24", "tr"},
       "no font sheet at none.bmp",
       3},
      {"a sheet that is no BMP",
       {"-t", "t.bin", "notbmp.bmp", "S", "R", "24", "tr"},
       "cannot load the font sheet notbmp.bmp",
       3},
      {"a file that is no text",
       {"-t", "t.bin", "sheet.bmp", "S", "R", "24", "bin.txt"},
       "the translation file bin.txt is no text: byte 2",
       3},
      {"a folder without text",
       {"-t", "t.bin", "sheet.bmp", "S", "R", "24", "binaries"},
       "no text file in the folder binaries",
       3},
      {"no translation given",
       {"-t", "t.bin", "sheet.bmp", "S", "R", "24"},
       "no translation given",
       2},
      {"cells of no pixels",
       {"-t", "t.bin", "sheet.bmp", "S", "R", "256", "tr"},
       "gives cells of 0 pixels",
       2},
      {"a prefix whose report is the text",
       {"-t", "t.bin", "sheet.bmp", "S", "R", "24", "y-report.csv", "y"},
       "which is y-report.csv that it reads",
       2},
      {"a prefix whose report is the sheet",
       {"-t", "t.bin", "sheet.bmp", "S", "R", "24", "tr", "x"},
       "which is sheet.bmp that it reads",
       2},
      {"a cell size that is no number",
       {"-t", "t.bin", "sheet.bmp", "S", "R", "big", "tr"},
       "FontHeight (argument 6)",
       2},
  };
  for (const Case& c : cases) {
    const auto r =
        talvo_test::Run(fixture.exe, c.args, "", fixture.dir.path, {"TALVOFONT_EXIT_CODES=1"});
    EXPECT_EQ(r.exit_code, c.code) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << c.what << ": " << r.err;
    for (const char* written : {"sheet-translation-report.csv", "sheet-translation-lines.png",
                                "none-translation-report.csv", "notbmp-translation-report.csv"})
      EXPECT_FALSE(Exists(fixture.dir.File(written))) << c.what << ": " << written;
  }
}

}  // namespace
