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

using talvo_test::CrlfLines;
using talvo_test::Exists;
using talvo_test::ReadText;

const char kHeader[] = "problem,character,unicode,code,index,count,file,line,column";

// Style S names a face file that is not there.
struct TranslationCheck : talvo_test::TranslationFixture {
  TranslationCheck() : TranslationFixture("file=no-such-font.ttf") {}
};

// A face that cannot be opened: the checks of the sheet still run, and
// standard error says which were left out.
TEST_F(TranslationCheck, ReportOfAFolderWithoutTheFace) {
  const auto r = Check({"tr"});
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
  const std::string report = ReadText(dir.File("sheet-translation-report.csv"));
  ASSERT_EQ(report.rfind("\xEF\xBB\xBF", 0), 0u) << "a byte order mark first";
  std::vector<std::string> expected{kHeader};
  for (const auto& rows : {talvo_test::SheetProblemRows(), talvo_test::SingleByteRows()})
    expected.insert(expected.end(), rows.begin(), rows.end());
  EXPECT_EQ(CrlfLines(report.substr(3)), expected);
  EXPECT_TRUE(Exists(dir.File("sheet-translation-lines.png")));
}

// Counts and first places across files and encodings; a prefix names the
// files; a text the game shows whole ends with 0.
TEST_F(TranslationCheck, OneFileAndAPrefix) {
  // UTF-16: β 堃; the code page: α β.
  auto r = Check({"tr/b.txt", "out"});
  EXPECT_EQ(r.exit_code, 5) << r.err;
  EXPECT_EQ(CrlfLines(ReadText(dir.File("out-report.csv")).substr(3)),
            (std::vector<std::string>{kHeader,
                                      "not-in-table,\xE5\xA0\x83,U+5803,0x88D2,,1,"
                                      "tr/b.txt,1,2"}));
  r = Check({"tr/c.txt", "clean"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Checking Translation...........<WAIT>\b\b\b\b\b\b< OK >\r\n\r\n");
  EXPECT_EQ(CrlfLines(ReadText(dir.File("clean-report.csv")).substr(3)),
            std::vector<std::string>{kHeader});
  EXPECT_TRUE(Exists(dir.File("clean-lines.png")));
  // The files of a check in the folder it checks are left out of the text.
  r = Check({"tr", "tr/again"});
  ASSERT_EQ(r.exit_code, 5) << r.err;
  r = Check({"tr", "tr/again"});
  EXPECT_EQ(r.exit_code, 5) << r.err;
  EXPECT_NE(r.err.find("left out again-report.csv"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("16 characters in 3 files"), std::string::npos) << r.err;
  // Without TALVOFONT_EXIT_CODES every command ends with 0.
  EXPECT_EQ(Check({"tr"}, false).exit_code, 0);
}

// Bad input: one clear line, the code of an input that is missing, and no
// file written.
TEST_F(TranslationCheck, BadInputWritesNothing) {
  talvo_test::WriteText(dir.File("bin.txt"), std::string("ab\0cd", 5));
  talvo_test::WriteText(dir.File("notbmp.bmp"), "not a picture");
  std::filesystem::create_directory(dir.File("binaries"));
  // A prefix whose report would be the sheet, by another name.
  std::error_code linked;
  std::filesystem::create_hard_link(dir.File("sheet.bmp"), dir.File("x-report.csv"), linked);
  // A prefix whose report would be the text file given.
  talvo_test::WriteText(dir.File("y-report.csv"), "text");
  talvo_test::WriteBytes(dir.File("binaries/x.dat"), {0x00, 0x01});
  // Each case: -t, its code table, sheet, style S, rectangle R and cell
  // size, then the translation and a prefix where given.
  struct Case {
    const char* what;
    const char* table;
    const char* sheet;
    const char* size;
    const char* translation;
    const char* prefix;
    std::string message;
    int code;
  } cases[] = {
      {"no translation", "t.bin", "sheet.bmp", "24", "none.txt", nullptr,
       "no translation file or folder at none.txt", 3},
      {"no code table", "none.bin", "sheet.bmp", "24", "tr", nullptr, "no code table at", 3},
      {"no sheet", "t.bin", "none.bmp", "24", "tr", nullptr, "no font sheet at none.bmp", 3},
      {"a sheet that is no BMP", "t.bin", "notbmp.bmp", "24", "tr", nullptr,
       "cannot load the font sheet notbmp.bmp", 3},
      {"a file that is no text", "t.bin", "sheet.bmp", "24", "bin.txt", nullptr,
       "the translation file bin.txt is no text: byte 2", 3},
      {"a folder without text", "t.bin", "sheet.bmp", "24", "binaries", nullptr,
       "no text file in the folder binaries", 3},
      {"no translation given", "t.bin", "sheet.bmp", "24", nullptr, nullptr, "no translation given",
       2},
      {"cells of no pixels", "t.bin", "sheet.bmp", "256", "tr", nullptr, "gives cells of 0 pixels",
       2},
      {"a prefix whose report is the text", "t.bin", "sheet.bmp", "24", "y-report.csv", "y",
       "which is y-report.csv that it reads", 2},
      {"a prefix whose report is the sheet", "t.bin", "sheet.bmp", "24", "tr", "x",
       "which is sheet.bmp that it reads", 2},
      {"a cell size that is no number", "t.bin", "sheet.bmp", "big", "tr", nullptr,
       "FontHeight (argument 6)", 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"-t", c.table, c.sheet, "S", "R", c.size};
    for (const char* then : {c.translation, c.prefix})
      if (then != nullptr) args.push_back(then);
    const auto r = RunTool(args, {"TALVOFONT_EXIT_CODES=1"});
    EXPECT_EQ(r.exit_code, c.code) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << c.what << ": " << r.err;
    for (const char* written : {"sheet-translation-report.csv", "sheet-translation-lines.png",
                                "none-translation-report.csv", "notbmp-translation-report.csv"})
      EXPECT_FALSE(Exists(dir.File(written))) << c.what << ": " << written;
  }
}

}  // namespace
