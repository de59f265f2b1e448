// The check command run as a user runs it: a table with a character the chosen
// face lacks, one no face has and one whose ink crosses the taken rectangle;
// the report lists exactly those with their pages, the proof frames them where
// their indices say, the summary holds exactly them, every page's title band
// says what made it, and the sheet is left byte for byte. Pages are read back
// with an independent PNG decoder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontsheet/proof_sheet.h"

#include "support/bmp_fixture.h"
#include "support/faces_posix.h"
#include "support/installed_tool.h"
#include "support/png_fixture.h"
#include "support/test_support.h"

namespace {

using talvo_test::CrlfLines;
using talvo_test::kDejaVuSans;
using talvo_test::ReadBytes;
using talvo_test::SameColour;
using talvo_test::WriteBytes;

talvo_test::DecodedPng ReadPng(const std::string& path) {
  return talvo_test::DecodePng(ReadBytes(path));
}

// Pixels of the area of a colour.
int CountColor(const talvo_test::DecodedPng& png, int top, int bottom, talvo::Rgb color) {
  int count = 0;
  for (int y = top; y < bottom && y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) count += SameColour(png.At(x, y), color);
  return count;
}

// Pixels of the area that differ from its top-left pixel: text drawn on it.
int CountMarked(const talvo_test::DecodedPng& png, int top, int bottom) {
  int count = 0;
  const talvo_test::Bgr ground = png.At(0, top);
  for (int y = top; y < bottom && y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) count += !(png.At(x, y) == ground);
  return count;
}

struct CheckFixture : talvo_test::InstalledTool {
  CheckFixture() : InstalledTool(talvo_test::CodeTables::Own) {}
  std::string sheet = dir.File("sheet.bmp");
  // A Latin face asked for Chinese text.
  void SetUp() override {
    Settings(talvo_test::ChineseStyleSettings(std::string("file=") + kDejaVuSans));
  }
  talvo_test::RunResult Run(const std::vector<std::string>& args,
                            const std::vector<std::string>& env = {}) {
    std::vector<std::string> all{"TALVOFONT_ACP=936"};
    all.insert(all.end(), env.begin(), env.end());
    return RunTool(args, all);
  }
};

TEST_F(CheckFixture, ReportAndProofShowExactlyTheDoubtfulCells) {
  // 丨 (only CJK faces have it), A, U+0001 (no face has it), W (wider than
  // the 44 columns taken), the blank code.
  WriteBytes(dir.File("CodeTable/t.bin"),
             {0xD8, 0xAD, 0x00, 0x41, 0x00, 0x01, 0x00, 0x57, 0xA1, 0xA1});
  WriteBytes(sheet, talvo_test::MakeBmp(talvo_test::GrayRampBmp(16 * 24, 24)));
  const std::vector<uint8_t> before = ReadBytes(sheet);
  auto r = Run({"-c", "t.bin", "sheet.bmp", "0", "9", "S", "R", "24"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadBytes(sheet), before);
  // The console of -m: font line, range, percentage.
  EXPECT_NE(r.out.find("From 00000 To 00009 :  0 %"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("100 %\r\n"), std::string::npos) << r.out;
  EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
  EXPECT_NE(r.err.find("4 cells drawn, 1 as they should be, 1 from other faces, 1 with no glyph "
                       "(a box), 1 cut (right 1), 1 cell blank (BlankWord); wrote "
                       "sheet-check-report.csv, sheet-check-summary.png and "
                       "sheet-check-proof-001.png"),
            std::string::npos)
      << r.err;

  const std::string report = talvo_test::ReadText(dir.File("sheet-check-report.csv"));
  ASSERT_EQ(report.rfind("\xEF\xBB\xBF", 0), 0u) << "a byte order mark first";
  const std::vector<std::string> lines = CrlfLines(report.substr(3));
  ASSERT_EQ(lines.size(), 4u) << report;
  EXPECT_EQ(lines[0], "index,code,character,unicode,face,problem,page");
  // The lending face is a CJK one, whichever is installed first.
  const std::string lent = "0,0xD8AD,\xE4\xB8\xA8,U+4E28,";
  EXPECT_EQ(lines[1].rfind(lent, 0), 0u) << lines[1];
  const std::string lent_end = ",fallback,sheet-check-proof-001.png";
  EXPECT_EQ(lines[1].substr(lines[1].size() - lent_end.size()), lent_end) << lines[1];
  EXPECT_EQ(lines[1].find("DejaVu"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "2,0x0001,,U+0001,DejaVu Sans,missing,sheet-check-proof-001.png");
  EXPECT_EQ(lines[3], "3,0x0057,W,U+0057,DejaVu Sans,cut-right,sheet-check-proof-001.png");

  // Each frame where its index says: the outer ring for the face, the inner
  // one for cut ink; the clean cell has neither.
  const talvo_test::DecodedPng proof = ReadPng(dir.File("sheet-check-proof-001.png"));
  ASSERT_TRUE(proof.ok) << proof.error;
  const talvo::ProofLayout layout = talvo::PlanProof(24, 0, 4);
  EXPECT_EQ(proof.width, layout.page_width);
  EXPECT_EQ(proof.height, talvo::ProofPageHeight(layout, 0));
  auto outer = [&](const talvo_test::DecodedPng& png, talvo::ProofPoint at) {
    return png.At(at.x - 2 * talvo::kProofFrameWidth + 1, at.y - 2 * talvo::kProofFrameWidth + 1);
  };
  auto inner = [&](const talvo_test::DecodedPng& png, talvo::ProofPoint at) {
    return png.At(at.x - talvo::kProofFrameWidth + 1, at.y - talvo::kProofFrameWidth + 1);
  };
  auto outer_at = [&](uint32_t index) {
    return outer(proof, talvo::ProofCellOrigin(layout, index));
  };
  auto inner_at = [&](uint32_t index) {
    return inner(proof, talvo::ProofCellOrigin(layout, index));
  };
  EXPECT_TRUE(SameColour(outer_at(0), talvo::kFallbackFrame));
  EXPECT_TRUE(SameColour(outer_at(2), talvo::kMissingFrame));
  EXPECT_TRUE(SameColour(inner_at(3), talvo::kCutFrame));
  for (uint32_t clean : {1u, 3u}) {
    EXPECT_FALSE(SameColour(outer_at(clean), talvo::kFallbackFrame) ||
                 SameColour(outer_at(clean), talvo::kMissingFrame))
        << clean;
  }
  for (uint32_t uncut : {0u, 1u, 2u})
    EXPECT_FALSE(SameColour(inner_at(uncut), talvo::kCutFrame)) << uncut;
  // The title band holds text and a swatch of every frame colour; the rows
  // below it hold no legend.
  EXPECT_GT(CountMarked(proof, 0, layout.title_height), 2000);
  for (const talvo::DoubtKind& kind : talvo::kDoubtKinds) {
    EXPECT_GT(CountColor(proof, 0, layout.title_height, kind.frame), 20) << kind.word;
  }
  // The summary: the same title, then exactly the three doubtful cells in
  // index order, each framed as on its proof page; no fourth entry.
  const talvo_test::DecodedPng summary = ReadPng(dir.File("sheet-check-summary.png"));
  ASSERT_TRUE(summary.ok) << summary.error;
  EXPECT_EQ(summary.width, layout.page_width);
  EXPECT_GT(CountMarked(summary, 0, layout.title_height), 2000);
  for (const talvo::DoubtKind& kind : talvo::kDoubtKinds) {
    EXPECT_GT(CountColor(summary, 0, layout.title_height, kind.frame), 20) << kind.word;
  }
  EXPECT_TRUE(
      SameColour(outer(summary, talvo::SummaryCellOrigin(layout, 0)), talvo::kFallbackFrame));
  EXPECT_TRUE(
      SameColour(outer(summary, talvo::SummaryCellOrigin(layout, 1)), talvo::kMissingFrame));
  EXPECT_TRUE(SameColour(inner(summary, talvo::SummaryCellOrigin(layout, 2)), talvo::kCutFrame));
  const talvo::ProofPoint none = talvo::SummaryCellOrigin(layout, 3);
  if (none.y < summary.height) {
    EXPECT_TRUE(summary.At(none.x, none.y) == summary.At(0, summary.height - 1));
  }
  int framed = 0;
  for (const talvo::DoubtKind& kind : talvo::kDoubtKinds)
    framed += CountColor(summary, layout.title_height, summary.height, kind.frame);
  const int ring = 4 * (24 * layout.scale + 2 * talvo::kProofFrameWidth) * talvo::kProofFrameWidth;
  EXPECT_LT(framed, 4 * ring) << "three framed cells and no more";
  EXPECT_GT(framed, 2 * ring);
  // The enlarged cells hold the glyphs: ink inside the clean cell A.
  const talvo::ProofPoint a = talvo::ProofCellOrigin(layout, 1);
  int ink = 0;
  for (int y = 0; y < 24 * layout.scale; ++y)
    for (int x = 0; x < 24 * layout.scale; ++x) ink += proof.At(a.x + x, a.y + y).g > 128;
  EXPECT_GT(ink, 50);
  // A script that asks for exit codes learns that cells are doubtful.
  EXPECT_EQ(Run({"-c", "t.bin", "sheet.bmp", "0", "9", "S", "R", "24"}, {"TALVOFONT_EXIT_CODES=1"})
                .exit_code,
            5);
  EXPECT_EQ(Run({"-c", "t.bin", "sheet.bmp", "1", "1", "S", "R", "24"}, {"TALVOFONT_EXIT_CODES=1"})
                .exit_code,
            0);
  EXPECT_EQ(ReadBytes(sheet), before);
}

// Pages are no taller than a viewer opens, the first one full; a prefix given
// names the files.
TEST_F(CheckFixture, ALongRangeIsSplitIntoPages) {
  std::vector<uint8_t> codes;
  for (int i = 0; i < 16 * 300; ++i) {
    codes.push_back(0x00);
    codes.push_back(0x41);
  }
  WriteBytes(dir.File("CodeTable/long.bin"), codes);
  // A sheet that holds every cell, so that none is doubtful.
  WriteBytes(sheet, talvo_test::MakeBmp(talvo_test::GrayRampBmp(16 * 24, 300 * 24)));
  auto r = Run({"-c", "long.bin", "sheet.bmp", "0", "65535", "S", "R", "24", "out/p"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("cannot write the report out/p-report.csv"), std::string::npos) << r.err;
  std::filesystem::create_directory(dir.File("out"));
  r = Run({"-c", "long.bin", "sheet.bmp", "0", "65535", "S", "R", "24", "out/p"});
  const talvo::ProofLayout layout = talvo::PlanProof(24, 0, 16 * 300 - 1);
  ASSERT_GT(layout.pages, 1u);
  for (uint32_t page = 0; page < layout.pages; ++page) {
    char name[32];
    snprintf(name, sizeof name, "out/p-proof-%03u.png", page + 1);
    const talvo_test::DecodedPng png = ReadPng(dir.File(name));
    ASSERT_TRUE(png.ok) << name << ": " << png.error;
    EXPECT_EQ(png.height, talvo::ProofPageHeight(layout, page)) << name;
    EXPECT_LE(png.height, talvo::kMaxProofPageHeight) << name;
    if (page == 0) {
      EXPECT_GT(png.height, talvo::kMaxProofPageHeight - layout.tile_height);
    }
  }
  char after[32];
  snprintf(after, sizeof after, "out/p-proof-%03u.png", layout.pages + 1);
  EXPECT_FALSE(talvo_test::Exists(dir.File(after)));
  EXPECT_EQ(CrlfLines(talvo_test::ReadText(dir.File("out/p-report.csv"))).size(), 1u);
}

// The message for cells outside the sheet names the size that holds them, and
// the silent no-ops say why nothing was drawn.
TEST_F(CheckFixture, SizeNeededAndEmptyRangesAreSaid) {
  WriteBytes(dir.File("CodeTable/t.bin"), std::vector<uint8_t>(2 * 40, 0x41));
  WriteBytes(sheet, talvo_test::MakeBmp(talvo_test::GrayRampBmp(16 * 24, 24)));
  // Wide enough but too short: only its height is to grow.
  WriteBytes(dir.File("wide.bmp"), talvo_test::MakeBmp(talvo_test::GrayRampBmp(500, 24)));
  struct Case {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"-m", "t.bin", "sheet.bmp", "0", "39", "S", "R", "24"},
       "24 of 40 codes have cells that do not lie wholly inside the 384 x 24 sheet; what falls "
       "outside is not drawn; a sheet of 384 x 72 pixels holds them all"},
      {{"-c", "t.bin", "wide.bmp", "0", "39", "S", "R", "24"},
       "24 of 40 codes have cells that do not lie wholly inside the 500 x 24 sheet; what falls "
       "outside is not drawn; a sheet of 500 x 72 pixels holds them all"},
      {{"-m", "t.bin", "sheet.bmp", "5", "2", "S", "R", "24"},
       "StartID 5 comes after EndID 2: no code is drawn"},
      {{"-c", "t.bin", "sheet.bmp", "0", "3", "S", "R", "256"},
       "FontHeight 256 gives cells of 0 pixels (only its low 8 bits count): no code is drawn"},
      {{"-c", "t.bin", "sheet.bmp", "0", "3", "S", "R", "256"}, "0 cells drawn"},
  };
  for (const Case& c : cases) {
    auto r = Run(c.args);
    EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args[4] << ": " << r.err;
  }
}

// The check writes its files as new ones: a link at one of their names is
// replaced, never followed, and the file it led to keeps its bytes.
TEST_F(CheckFixture, ALinkAtAFileNameIsReplacedNotFollowed) {
  WriteBytes(dir.File("CodeTable/t.bin"), {0x00, 0x41, 0x00, 0x42});
  WriteBytes(sheet, talvo_test::MakeBmp(talvo_test::GrayRampBmp(16 * 24, 24)));
  talvo_test::WriteText(dir.File("victim.txt"), "keep");
  const char* names[] = {"sheet-check-report.csv", "sheet-check-summary.png",
                         "sheet-check-proof-001.png"};
  for (const char* name : names)
    std::filesystem::create_symlink(dir.File("victim.txt"), dir.File(name));
  auto r = Run({"-c", "t.bin", "sheet.bmp", "0", "1", "S", "R", "24"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(talvo_test::ReadText(dir.File("victim.txt")), "keep");
  for (const char* name : names) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.File(name))))
        << name;
  }
  EXPECT_EQ(talvo_test::ReadText(dir.File("sheet-check-report.csv")).rfind("\xEF\xBB\xBF", 0), 0u);
}

// No file the check writes may be a file it reads, whatever path names it:
// nothing is written and the sheet keeps its bytes.
TEST_F(CheckFixture, AFileToWriteThatIsAnInputIsRefused) {
  WriteBytes(dir.File("CodeTable/t.bin"), {0x00, 0x41, 0x00, 0x42});
  std::filesystem::create_directory(dir.File("sub"));
  const std::vector<uint8_t> bmp = talvo_test::MakeBmp(talvo_test::GrayRampBmp(16 * 24, 24));
  WriteBytes(dir.File("x-proof-001.png"), bmp);
  WriteBytes(dir.File("y-report.csv"), bmp);
  WriteBytes(dir.File("w-summary.png"), bmp);
  std::filesystem::create_symlink(dir.File("x-proof-001.png"), dir.File("link.bmp"));
  std::filesystem::create_hard_link(dir.File("x-proof-001.png"), dir.File("sub/z-proof-001.png"));
  struct Case {
    const char* sheet;
    const char* prefix;
    const char* file;  // the file it would write
  } cases[] = {
      {"x-proof-001.png", "x", "x-proof-001.png"},                    // the same name
      {"x-proof-001.png", "./sub/../x", "./sub/../x-proof-001.png"},  // another spelling
      {"link.bmp", "x", "x-proof-001.png"},                           // the file a link leads to
      {"x-proof-001.png", "sub/z", "sub/z-proof-001.png"},  // another link to the same file
      {"y-report.csv", "y", "y-report.csv"},                // the report
      {"w-summary.png", "w", "w-summary.png"},              // the summary
  };
  for (const Case& c : cases) {
    const std::string report = std::string(c.prefix) + "-report.csv";
    if (report != c.sheet) std::filesystem::remove(dir.File(report));
    auto r = Run({"-c", "t.bin", c.sheet, "0", "1", "S", "R", "24", c.prefix},
                 {"TALVOFONT_EXIT_CODES=1"});
    EXPECT_EQ(r.exit_code, 2) << c.prefix << ": " << r.err;
    EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
    EXPECT_NE(r.err.find(std::string("would write ") + c.file + ", which is " + c.sheet),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadBytes(dir.File(c.sheet)), bmp) << c.prefix;
    EXPECT_EQ(ReadBytes(dir.File("sub/z-proof-001.png")), bmp) << c.prefix;
    if (report != c.sheet) {
      EXPECT_FALSE(talvo_test::Exists(dir.File(report))) << c.prefix;
    }
  }
}

// Pages of an earlier, longer check with the same prefix go, where they are
// clearly its pages; anything else at their names stays, and is said.
TEST_F(CheckFixture, PagesOfAnEarlierLongerCheckAreRemoved) {
  WriteBytes(dir.File("CodeTable/long.bin"), std::vector<uint8_t>(2 * 16 * 200, 0x41));
  WriteBytes(sheet, talvo_test::MakeBmp(talvo_test::GrayRampBmp(16 * 24, 24)));
  auto r = Run({"-c", "long.bin", "sheet.bmp", "0", "3199", "S", "R", "24", "p"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_TRUE(talvo_test::Exists(dir.File("p-proof-002.png"))) << r.err;
  ASSERT_FALSE(talvo_test::Exists(dir.File("p-proof-003.png"))) << r.err;
  talvo_test::WriteText(dir.File("p-proof-003.png"), "a file of the user's");
  std::filesystem::create_symlink(dir.File("p-proof-001.png"), dir.File("p-proof-004.png"));
  WriteBytes(dir.File("p-proof-006.png"), ReadBytes(dir.File("p-proof-002.png")));  // past a gap
  r = Run({"-c", "long.bin", "sheet.bmp", "0", "15", "S", "R", "24", "p"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
  EXPECT_TRUE(talvo_test::Exists(dir.File("p-proof-001.png")));
  EXPECT_FALSE(talvo_test::Exists(dir.File("p-proof-002.png")));
  EXPECT_EQ(talvo_test::ReadText(dir.File("p-proof-003.png")), "a file of the user's");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("p-proof-004.png")));
  EXPECT_TRUE(talvo_test::Exists(dir.File("p-proof-006.png")));
  EXPECT_NE(r.err.find("removed the proof pages of an earlier, longer check: p-proof-002.png\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("left 2 files, p-proof-003.png to p-proof-004.png beside the new pages"),
            std::string::npos)
      << r.err;
}

// Every code of the range is drawn, blank or outside the sheet, and the counts
// say which: a sheet of one full row and 6 pixels of the next holds cells 0 to
// 15 whole, 16 to 31 in part, and nothing of 32 on.
TEST_F(CheckFixture, CellsOutsideTheSheetAndCodesOfTwoCharactersAreCountedAndReported) {
  std::vector<uint8_t> codes = {
      0xD8, 0xAD,  // 0 丨: lent by another face
      0x00, 0x41,  // 1 A: as it should be
      0x00, 0x01,  // 2 U+0001: no face has it
      0x00, 0x57,  // 3 W: wider than the columns taken
      0x2E, 0x2E,  // 4 "..": two single-byte characters in code page 936
  };
  auto put = [&codes](uint32_t index, uint8_t high, uint8_t low) {
    while (codes.size() < 2 * index) {
      codes.push_back(0xA1);  // the blank code
      codes.push_back(0xA1);
    }
    codes.push_back(high);
    codes.push_back(low);
  };
  put(16, 0x00, 0x41);  // cut by the sheet's bottom edge
  put(32, 0x00, 0x41);  // wholly below it
  WriteBytes(dir.File("CodeTable/t.bin"), codes);
  const std::vector<uint8_t> bmp = talvo_test::MakeBmp(talvo_test::GrayRampBmp(16 * 24, 30));
  WriteBytes(sheet, bmp);
  auto r = Run({"-c", "t.bin", "sheet.bmp", "0", "99", "S", "R", "24"}, {"TALVOFONT_EXIT_CODES=1"});
  EXPECT_EQ(r.exit_code, 5) << r.err;
  EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
  // 5 drawn + 2 outside + 26 blank = the 33 codes of the range.
  EXPECT_NE(r.err.find("talvofont: 5 cells drawn, 1 as they should be, 1 from other faces, 1 with "
                       "no glyph (a box), 1 cut (right 1), 1 not one character in the font's "
                       "code page, 2 cells outside the sheet (1 of them in part), 26 cells blank "
                       "(BlankWord); wrote "),
            std::string::npos)
      << r.err;
  const std::vector<std::string> lines =
      CrlfLines(talvo_test::ReadText(dir.File("sheet-check-report.csv")).substr(3));
  ASSERT_EQ(lines.size(), 7u);
  const char* problems[] = {"fallback",          "missing", "cut-right",
                            "not-one-character", "outside", "outside"};
  const char* starts[] = {"0,", "2,", "3,", "4,", "16,", "32,"};
  for (size_t i = 0; i < 6; ++i) {
    const std::string& line = lines[i + 1];
    EXPECT_EQ(line.rfind(starts[i], 0), 0u) << line;
    const std::string end = std::string(",") + problems[i] + ",sheet-check-proof-001.png";
    ASSERT_GE(line.size(), end.size());
    EXPECT_EQ(line.substr(line.size() - end.size()), end) << line;
  }
  EXPECT_EQ(lines[4],
            "4,0x2E2E,..,U+002E U+002E,DejaVu Sans,not-one-character,sheet-check-proof-001.png");
  EXPECT_EQ(lines[6], "32,0x0041,A,U+0041,DejaVu Sans,outside,sheet-check-proof-001.png");

  // The proof frames each where its index says, and a cell wholly outside the
  // sheet still shows the glyph it would get.
  const talvo_test::DecodedPng proof = ReadPng(dir.File("sheet-check-proof-001.png"));
  ASSERT_TRUE(proof.ok) << proof.error;
  const talvo::ProofLayout layout = talvo::PlanProof(24, 0, 32);
  auto ring = [&](uint32_t index, int ring_index) {
    const talvo::ProofPoint at = talvo::ProofCellOrigin(layout, index);
    const int in = (2 - ring_index) * talvo::kProofFrameWidth - 1;
    return proof.At(at.x - in, at.y - in);
  };
  EXPECT_TRUE(SameColour(ring(4, 0), talvo::kNotOneCharacterFrame));
  for (uint32_t outside : {16u, 32u})
    EXPECT_TRUE(SameColour(ring(outside, 1), talvo::kOutsideFrame));
  for (uint32_t inside : {0u, 1u, 3u, 4u})
    EXPECT_FALSE(SameColour(ring(inside, 1), talvo::kOutsideFrame));
  const talvo::ProofPoint far = talvo::ProofCellOrigin(layout, 32);
  int ink = 0;
  for (int y = 0; y < 24 * layout.scale; ++y)
    for (int x = 0; x < 24 * layout.scale; ++x) ink += proof.At(far.x + x, far.y + y).g > 128;
  EXPECT_GT(ink, 50);
  EXPECT_EQ(ReadBytes(sheet), bmp);

  // The exit codes of -c and -m for each part of the range.
  const struct {
    const char* command;
    const char* first;
    const char* last;
    int exit_code;
  } cases[] = {
      {"-c", "1", "1", 0},                         // as it should be
      {"-c", "16", "16", 5},                       // outside, in part
      {"-c", "32", "32", 5},                       // outside, wholly
      {"-c", "4", "4", 5},                         // not one character
      {"-m", "1", "1", 0},   {"-m", "4", "4", 0},  // drawn, as the table asks
      {"-m", "0", "99", 5},                        // saved, but cells 16 and 32 are not on it
      {"-m", "16", "16", 5},                       // saved in part
      {"-m", "32", "32", 2},                       // nothing of the range lies on the sheet
  };
  for (const auto& c : cases) {
    WriteBytes(sheet, bmp);
    r = Run({c.command, "t.bin", "sheet.bmp", c.first, c.last, "S", "R", "24"},
            {"TALVOFONT_EXIT_CODES=1"});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.command << " " << c.first << ": " << r.err;
  }
}

// A shipped table is known by its bytes whatever it is called: a style that
// reads it in another code page is told which to use before drawing.
TEST_F(CheckFixture, AShippedTableReadInAnotherCodePageIsSaid) {
  talvo_test::WriteText(dir.File("TalvoFont.ini"), std::string("[K]\r\nfile=") + kDejaVuSans +
                                                       "\r\nCharset=129\r\n[J]\r\nfile=" +
                                                       kDejaVuSans + "\r\nCharset=128\r\n[R]\r\n");
  const std::vector<uint8_t> sjis = ReadBytes(talvo_test::BuiltCodeTables() + "/sjis.bin");
  WriteBytes(dir.File("CodeTable/sjis.bin"), sjis);
  WriteBytes(dir.File("CodeTable/mine.bin"), sjis);
  WriteBytes(sheet, talvo_test::MakeBmp(talvo_test::GrayRampBmp(16 * 24, 24)));
  const std::string said =
      " holds the Shift-JIS codes of code page 932, but [K] reads them in code page 949 "
      "(Charset=129), so they draw as other characters; draw it with a style of Charset=128, "
      "such as [J]\n";
  auto r = Run({"-c", "sjis.bin", "sheet.bmp", "0", "0", "K", "R", "24"});
  EXPECT_NE(r.err.find("talvofont: sjis.bin" + said), std::string::npos) << r.err;
  r = Run({"-m", "mine.bin", "sheet.bmp", "0", "0", "K", "R", "24"});
  EXPECT_NE(r.err.find("talvofont: mine.bin (the shipped sjis.bin)" + said), std::string::npos)
      << r.err;
  r = Run({"-c", "sjis.bin", "sheet.bmp", "0", "0", "J", "R", "24"});
  EXPECT_EQ(r.err.find("code page 932"), std::string::npos) << r.err;
  // A table that is not a shipped one says nothing of the kind.
  std::vector<uint8_t> edited = sjis;
  edited[1] ^= 1;
  WriteBytes(dir.File("CodeTable/mine.bin"), edited);
  r = Run({"-c", "mine.bin", "sheet.bmp", "0", "0", "K", "R", "24"});
  EXPECT_EQ(r.err.find("code page 932"), std::string::npos) << r.err;
}

}  // namespace

// Fit=1 over small letters and one ideograph another face lends, taller than
// the part taken: the letters place the table and keep their ink, and Fit
// says before drawing the one cell that the check then finds cut. FitSize=1
// makes the part taken large enough for every letter of a part far too small.
TEST_F(CheckFixture, FitPlacesTheFacesOwnGlyphsAndSaysWhatItStillCuts) {
  // xx, 丨 (lent), oo, ee.
  WriteBytes(dir.File("CodeTable/t.bin"), {0x78, 0x78, 0xD8, 0xAD, 0x6F, 0x6F, 0x65, 0x65});
  struct Case {
    const char* rect;
    const char* fit_said;
    const char* cut;  // what the check's summary says of the cells cut; "" for none
  } cases[] = {
      {"sw=90\r\nsh=90\r\nSR=70\r\nSB=32\r\nFit=1\r\n",
       "this offset still cuts the ink of 1 cell: 0 drawn with the style's face, 1 with other "
       "faces or as boxes",
       " 1 from other faces, 1 cut (top 1, bottom 1)"},
      {"sw=20\r\nsh=20\r\nSR=20\r\nSB=20\r\nFitSize=1\r\nFitMargin=2\r\n",
       "FitSize=1 sized the rectangle taken of [R] to SR=", ""},
  };
  for (const Case& c : cases) {
    talvo_test::WriteText(dir.File("TalvoFont.ini"), std::string("[S]\r\nfile=") + kDejaVuSans +
                                                         "\r\nCharset=134\r\n[R]\r\n" + c.rect);
    WriteBytes(sheet, talvo_test::MakeBmp(talvo_test::GrayRampBmp(16 * 24, 24)));
    auto r = Run({"-c", "t.bin", "sheet.bmp", "0", "3", "S", "R", "24"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("(leaving out 1 glyph of other faces)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.fit_said), std::string::npos) << r.err;
    // The letters are two characters a code, which the check also marks.
    EXPECT_NE(r.err.find("4 cells drawn, 0 as they should be, 1 from other faces"),
              std::string::npos)
        << r.err;
    if (*c.cut != '\0') {
      EXPECT_NE(r.err.find(c.cut), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err.find(" cut ("), std::string::npos) << r.err;
    }
  }
}
