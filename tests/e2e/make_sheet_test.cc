// The sheet builder run as a user runs it: a copy of the tool with its own
// settings file and code tables, console bytes compared exactly.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/bmp_fixture.h"
#include "support/test_support.h"

namespace {

using talvo_test::BmpField16;
using talvo_test::BmpField32;
using talvo_test::BmpSpec;
using talvo_test::ReadBytes;
using talvo_test::WriteBytes;

// An 8-bit gray sheet filled with one gray.
BmpSpec GraySheet(int w, int h, uint8_t gray) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  s.bits = 8;
  for (int i = 0; i < 256; ++i)
    s.palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
  s.indices.assign(static_cast<size_t>(w) * h, gray);
  return s;
}

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int Width() const { return right < left ? 0 : right - left + 1; }
  int Height() const { return bottom < top ? 0 : bottom - top + 1; }
};

struct SheetFixture : testing::Test {
  talvo_test::TempDir dir;
  std::string exe;
  std::string sheet = dir.File("sheet.bmp");
  void SetUp() override {
    std::filesystem::create_directory(dir.File("CodeTable"));
    exe = talvo_test::InstallTool(dir.path);
  }
  void Table(const std::string& name, const std::vector<uint8_t>& codes) {
    WriteBytes(dir.File("CodeTable/" + name), codes);
  }
  void Ini(const std::string& text) { talvo_test::WriteText(dir.File("TalvoFont.ini"), text); }
  talvo_test::RunResult Make(const std::vector<std::string>& args) {
    std::vector<std::string> all{"-m"};
    all.insert(all.end(), args.begin(), args.end());
    return talvo_test::Run(exe, all, "", dir.path, {"TALVOFONT_ACP=936"});
  }
  // The bounding box of pixels brighter than `above` inside one cell.
  Ink InkOf(const std::vector<uint8_t>& bmp, int cell_x, int cell_y, int size, int above = 96) {
    Ink ink;
    for (int y = cell_y; y < cell_y + size; ++y)
      for (int x = cell_x; x < cell_x + size; ++x)
        if (talvo_test::BmpPixel(bmp, x, y).g > above) {
          ink.left = std::min(ink.left, x);
          ink.right = std::max(ink.right, x);
          ink.top = std::min(ink.top, y);
          ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
  }
};

TEST_F(SheetFixture, FourCodesWithABlankShowLiveProgress) {
  Table("four.bin", {0xD2, 0xBB, 0xA1, 0xA1, 0xD8, 0xAD, 0xB0, 0xA1});
  WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(96, 24, 102)));
  auto r = Make({"four.bin", "sheet.bmp", "0", "9", "Style", "Rect", "24"});
  EXPECT_EQ(r.out,
            "Creating Font: [Tahoma] [Normal] [DEFAULT]\r\n"
            "         From 00000 To 00009 :  0 %\b\b\b25 %\b\b\b\b50 %\b\b\b\b75 %\b\b\b\b100 %\r\n"
            "\r\n");
  EXPECT_EQ(r.exit_code, 0);
  std::vector<uint8_t> out = ReadBytes(sheet);
  ASSERT_EQ(out.size(), 1078u + 96 * 24);
  EXPECT_EQ(BmpField16(out, 28), 8);
  // The gray ramp as colour table.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(out[54 + 4 * i], i);
  // Cell 1 holds a blank: it keeps its gray; the drawn cells are black around ink.
  EXPECT_EQ(InkOf(out, 24, 0, 24, 101).Width(), 24);
  EXPECT_EQ(talvo_test::BmpPixel(out, 30, 10).g, 102);
  for (int cell : {0, 2, 3}) {
    EXPECT_EQ(talvo_test::BmpPixel(out, cell * 24, 23).g, 0) << cell;
    EXPECT_GT(InkOf(out, cell * 24, 0, 24).Width(), 0) << cell;
  }
}

TEST_F(SheetFixture, RealGlyphsAreStrokesNotBoxes) {
  // One horizontal stroke, one vertical stroke, at full and at half size.
  Table("strokes.bin", {0xD2, 0xBB, 0xD8, 0xAD});
  Ini("[Cjk]\r\nname=WenQuanYi Zen Hei\r\nCharset=134\r\n");
  for (int cell : {48, 24}) {
    WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(16 * cell, cell, 0)));
    auto r = Make({"strokes.bin", "sheet.bmp", "0", "1", "Cjk", "Rect", std::to_string(cell)});
    ASSERT_EQ(r.out.substr(0, 54), "Creating Font: [WenQuanYi Zen Hei] [Normal] [GB2312]\r\n") << r.out;
    std::vector<uint8_t> out = ReadBytes(sheet);
    Ink flat = InkOf(out, 0, 0, cell);
    Ink tall = InkOf(out, cell, 0, cell);
    EXPECT_GT(flat.Width(), cell * 3 / 4) << cell;
    EXPECT_LT(flat.Height(), cell / 6 + 2) << cell;
    EXPECT_GT(tall.Height(), cell * 3 / 4) << cell;
    EXPECT_LT(tall.Width(), cell / 6 + 2) << cell;
  }
}

TEST_F(SheetFixture, FontLineShowsTheSettingsAsRead) {
  Table("one.bin", {0xB0, 0xA1});
  WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(16, 16, 0)));
  struct Case {
    const char* ini;
    const char* line;
  } cases[] = {
      {"[S]\r\nCharset=390\r\nisBold=65537\r\n", "Creating Font: [Tahoma] [Bold] [UNKNOWN]"},
      {"[S]\r\nname=\r\nisBold=2\r\nCharset=134\r\n", "Creating Font: [] [Normal] [GB2312]"},
      {"[S]\r\nname=DejaVu Sans\r\nisBold=1\r\nCharset=0\r\n", "Creating Font: [DejaVu Sans] [Bold] [ANSI]"},
      {"[S]\r\nCharset=junk\r\nisBold=$10001\r\n", "Creating Font: [Tahoma] [Bold] [DEFAULT]"},
  };
  for (const Case& c : cases) {
    Ini(c.ini);
    auto r = Make({"one.bin", "sheet.bmp", "0", "0", "S", "S", "16"});
    EXPECT_EQ(r.out, std::string(c.line) + "\r\n         From 00000 To 00000 :  0 %\b\b\b100 %\r\n\r\n");
  }
}

TEST_F(SheetFixture, RefusalsTouchNothing) {
  Table("two.bin", {0xB0, 0xA1, 0xB0, 0xA2});
  const std::vector<uint8_t> original = talvo_test::MakeBmp(GraySheet(32, 16, 77));
  WriteBytes(sheet, original);
  WriteBytes(dir.File("junk.bmp"), {'B', 'M', 1, 2, 3});
  struct Case {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"missing.bin", "sheet.bmp", "0", "1", "S", "R", "16"}, "Cannot Find File.\r\n\r\n"},
      {{"two.bin", "missing.bmp", "0", "1", "S", "R", "16"}, "Cannot Find File.\r\n\r\n"},
      {{"missing.bin", "missing.bmp", "0", "1", "S", "R", "16"}, "Cannot Find File.\r\n\r\n"},
      {{"two.bin", ".", "0", "1", "S", "R", "16"}, "Cannot Find File.\r\n\r\n"},
      {{"two.bin", "sheet.bmp", "2", "9", "S", "R", "16"}, "Invalid Parameter.\r\n\r\n"},
      {{"two.bin", "sheet.bmp", "-1", "9", "S", "R", "16"}, "Invalid Parameter.\r\n\r\n"},
      {{"two.bin", "sheet.bmp", "0", "1", "S", "R", "16px"}, "Parameter error.\r\n\r\n"},
      {{"two.bin", "sheet.bmp", "0", "1", "S", "R"}, "Parameter error.\r\n\r\n"},
      {{"two.bin", "sheet.bmp", " 0", "1 ", "S", "R", "16"}, "Parameter error.\r\n\r\n"},
      {{"two.bin", "junk.bmp", "0", "1", "S", "R", "16"}, "Parameter error.\r\n\r\n"},
  };
  for (const Case& c : cases) {
    auto r = Make(c.args);
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1] << " " << c.args[2];
    EXPECT_EQ(ReadBytes(sheet), original);
  }
}

TEST_F(SheetFixture, NothingDrawnStillConvertsAndSaves) {
  Table("two.bin", {0xB0, 0xA1, 0xB0, 0xA2});
  struct Case {
    const char* start;
    const char* end;
    const char* height;
    const char* progress;
  } cases[] = {
      {"1", "0", "16", "0 %"},                          // an empty range
      {"0", "1", "0", "0 %\b\b\b50 %\b\b\b\b100 %"},     // cells of no pixels
      {"0", "1", "256", "0 %\b\b\b50 %\b\b\b\b100 %"},   // 256 is 0 too
  };
  for (const Case& c : cases) {
    WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(32, 16, 77)));
    auto r = Make({"two.bin", "sheet.bmp", c.start, c.end, "S", "R", c.height});
    EXPECT_EQ(r.out, std::string("Creating Font: [Tahoma] [Normal] [DEFAULT]\r\n         From 0000") +
                         c.start + " To 0000" + c.end + " :  " + c.progress + "\r\n\r\n");
    std::vector<uint8_t> out = ReadBytes(sheet);
    ASSERT_EQ(out.size(), 1078u + 32 * 16);
    // Gray 77 reaches the file as the halftone gray nearest to it.
    for (size_t i = 1078; i < out.size(); ++i) ASSERT_EQ(out[i], 79) << i;
  }
}

TEST_F(SheetFixture, RangeBeyondTheTableAndRowsBelowTheSheet) {
  // 40 codes on a sheet one row of cells high: rows 1 and 2 fall outside.
  std::vector<uint8_t> codes;
  for (int i = 0; i < 40; ++i) codes.insert(codes.end(), {0xB0, static_cast<uint8_t>(0xA1 + i)});
  Table("forty.bin", codes);
  WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(16 * 8, 8, 0)));
  auto r = Make({"forty.bin", "sheet.bmp", "30", "65535", "S", "R", "8"});
  EXPECT_EQ(r.out.substr(0, 76),
            "Creating Font: [Tahoma] [Normal] [DEFAULT]\r\n         From 00030 To 65535 :  ");
  EXPECT_EQ(r.out.substr(r.out.size() - 9), "100 %\r\n\r\n");
  EXPECT_EQ(ReadBytes(sheet).size(), 1078u + 128 * 8);
}

TEST_F(SheetFixture, OddCopyRectanglesNeverDrawOutside) {
  Table("two.bin", {0xD2, 0xBB, 0xD8, 0xAD});
  Ini("[R1]\r\nsw=0\r\nsh=-5\r\n"
      "[R2]\r\nSL=-100\r\nST=40\r\nSR=500\r\nSB=-48\r\nsx=-20\r\nsy=1000\r\n"
      "[R3]\r\nSR=-48\r\nSB=48\r\nSL=48\r\n");
  for (const char* rect : {"R1", "R2", "R3"}) {
    WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(40, 30, 0)));
    auto r = Make({"two.bin", "sheet.bmp", "0", "1", "S", rect, "24"});
    EXPECT_EQ(r.out.substr(r.out.size() - 9), "100 %\r\n\r\n") << rect;
    EXPECT_EQ(ReadBytes(sheet).size(), 1078u + 40 * 30) << rect;
  }
}

}  // namespace
