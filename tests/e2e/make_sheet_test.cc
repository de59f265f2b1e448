// The sheet builder run as a user runs it: a copy of the tool with its own
// settings file and code tables, console bytes compared exactly.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "base/utf8.h"

#include "support/bmp_fixture.h"
#include "support/installed_tool.h"
#include "support/test_support.h"

namespace {

using talvo_test::BmpField16;
using talvo_test::BmpField32;
using talvo_test::BmpSpec;
using talvo_test::ReadBytes;
using talvo_test::WriteBytes;

// An 8-bit gray sheet filled with one gray.
BmpSpec GraySheet(int w, int h, uint8_t gray) { return talvo_test::GrayRampBmp(w, h, gray); }

// Paths in diagnostics are the system's own: compared with every folder
// separator as '/'.
std::string Slashes(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int Width() const { return right < left ? 0 : right - left + 1; }
  int Height() const { return bottom < top ? 0 : bottom - top + 1; }
};

struct SheetFixture : talvo_test::InstalledTool {
  SheetFixture() : InstalledTool(talvo_test::CodeTables::Own) {}
  std::string sheet = dir.File("sheet.bmp");
  void Table(const std::string& name, const std::vector<uint8_t>& codes) {
    WriteBytes(dir.File("CodeTable/" + name), codes);
  }
  void Ini(const std::string& text) { Settings(text); }
  talvo_test::RunResult Make(const std::vector<std::string>& args) {
    std::vector<std::string> all{"-m"};
    all.insert(all.end(), args.begin(), args.end());
    return RunTool(all, {"TALVOFONT_ACP=936"});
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
    ASSERT_EQ(r.out.substr(0, 54), "Creating Font: [WenQuanYi Zen Hei] [Normal] [GB2312]\r\n")
        << r.out;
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
      {"[S]\r\nname=DejaVu Sans\r\nisBold=1\r\nCharset=0\r\n",
       "Creating Font: [DejaVu Sans] [Bold] [ANSI]"},
      {"[S]\r\nCharset=junk\r\nisBold=$10001\r\n", "Creating Font: [Tahoma] [Bold] [DEFAULT]"},
  };
  for (const Case& c : cases) {
    Ini(c.ini);
    auto r = Make({"one.bin", "sheet.bmp", "0", "0", "S", "S", "16"});
    EXPECT_EQ(r.out,
              std::string(c.line) + "\r\n         From 00000 To 00000 :  0 %\b\b\b100 %\r\n\r\n");
  }
}

// A settings file saved by Notepad in any encoding gives the same font.
TEST_F(SheetFixture, SettingsInEveryEncodingAreRead) {
  Table("one.bin", {0xB0, 0xA1});
  WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(16, 16, 0)));
  const std::u16string text = u"; \u5B57\r\n[S]\r\nname=DejaVu Sans\r\nisBold=1\r\nCharset=0\r\n";
  const std::string plain = "\r\n[S]\r\nname=DejaVu Sans\r\nisBold=1\r\nCharset=0\r\n";
  const std::string files[] = {
      talvo_test::Utf16WithMark(text, false), talvo_test::Utf16WithMark(text, true),
      "\xEF\xBB\xBF; \xE5\xAD\x97" + plain,
      "; \xD7\xD6" + plain,  // code page 936, the run's ANSI code page
  };
  for (const std::string& file : files) {
    Ini(file);
    auto r = Make({"one.bin", "sheet.bmp", "0", "0", "S", "S", "16"});
    EXPECT_EQ(r.out.rfind("Creating Font: [DejaVu Sans] [Bold] [ANSI]\r\n", 0), 0u) << r.out;
    EXPECT_EQ(r.err.find("no section"), std::string::npos) << r.err;
  }
}

// The font line shows the face name in the bytes it was read in: a UTF-8
// file's own, an ANSI file's own, a UTF-16 file's in the ANSI code page ('?'
// for what that lacks), whatever the tool keeps inside.
TEST_F(SheetFixture, FontLineKeepsTheNamesBytes) {
  Table("one.bin", {0x00, 0x41});
  WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(16, 16, 0)));
  const std::u16string song = u"[S]\r\nname=\u5B8B\u4F53\r\nCharset=0\r\n";
  const std::u16string cafe = u"[S]\r\nname=Caf\u00E9\r\nCharset=0\r\n";
  struct Case {
    const char* what;
    std::string ini;
    const char* code_page;
    std::string name;
  } cases[] = {
      {"UTF-8", "[S]\r\nname=Caf\xC3\xA9\r\nCharset=0\r\n", "1252", "Caf\xC3\xA9"},
      {"UTF-8 with mark", "\xEF\xBB\xBF[S]\r\nname=\xE5\xAE\x8B\xE4\xBD\x93\r\nCharset=0\r\n",
       "936", "\xE5\xAE\x8B\xE4\xBD\x93"},
      {"UTF-16 LE", talvo_test::Utf16WithMark(song, false), "936", "\xCB\xCE\xCC\xE5"},
      {"UTF-16 BE", talvo_test::Utf16WithMark(cafe, true), "1252", "Caf\xE9"},
      {"UTF-16 LE, 1252 lacks it", talvo_test::Utf16WithMark(song, false), "1252", "??"},
      {"ANSI 1252", "[S]\r\nname=Caf\xE9\r\nCharset=0\r\n", "1252", "Caf\xE9"},
      {"ANSI 936", "; \xD7\xD6\r\n[S]\r\nname=\xCB\xCE\xCC\xE5\r\nCharset=0\r\n", "936",
       "\xCB\xCE\xCC\xE5"},
  };
  for (const Case& c : cases) {
    Ini(c.ini);
    auto r = talvo_test::Run(exe, {"-m", "one.bin", "sheet.bmp", "0", "0", "S", "S", "16"}, "",
                             dir.path, {std::string("TALVOFONT_ACP=") + c.code_page});
    EXPECT_EQ(r.out,
              "Creating Font: [" + c.name +
                  "] [Normal] [ANSI]\r\n         From 00000 To 00000 :  0 %\b\b\b100 %\r\n\r\n")
        << c.what;
  }
}

// A face named by its localised name, in a settings file saved as UTF-8 or
// as UTF-16, is that face: nothing is said about another face, and the sheet
// is the one its English name draws. The system's code page is no help: the
// names are of other scripts than the run's ANSI code page.
TEST_F(SheetFixture, LocalisedFaceNamesPickThatFace) {
  struct Case {
    std::u16string localised;
    const char* english;
    const char* charset;
    std::vector<uint8_t> codes;
  } cases[] = {
      {u"IPA\u30B4\u30B7\u30C3\u30AF", "IPAGothic", "128", {0x88, 0x9F}},             // Shift-JIS
      {u"\uB098\uB214\uACE0\uB515", "NanumGothic", "129", {0xC7, 0xD1}},              // Korean
      {u"\u6587\u6CC9\u9A5B\u6B63\u9ED1", "WenQuanYi Zen Hei", "136", {0xA4, 0xA4}},  // Big5
  };
  for (const Case& k : cases) {
    Table("one.bin", k.codes);
    const std::string english = k.english;
    const std::string charset = k.charset;
    auto ini_for = [&](const std::u16string& name) {
      return u"[R]\r\n[S]\r\nname=" + name + u"\r\nCharset=" +
             std::u16string(charset.begin(), charset.end()) + u"\r\n";
    };
    const std::u16string localised = ini_for(k.localised);
    const struct {
      const char* what;
      std::string ini;
    } files[] = {
        {"English name",
         talvo_test::Utf16WithMark(ini_for(std::u16string(english.begin(), english.end())), false)},
        {"UTF-8", talvo::Utf8FromUtf16(localised)},
        {"UTF-16 LE", talvo_test::Utf16WithMark(localised, false)},
        {"UTF-16 BE", talvo_test::Utf16WithMark(localised, true)},
    };
    std::vector<uint8_t> by_english;
    for (const auto& file : files) {
      Ini(file.ini);
      WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(16, 16, 0)));
      auto r = talvo_test::Run(exe, {"-m", "one.bin", "sheet.bmp", "0", "0", "S", "R", "16"}, "",
                               dir.path, {"TALVOFONT_ACP=1252"});
      const std::string what = english + ", " + file.what;
      EXPECT_EQ(r.exit_code, 0) << what;
      EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << what << r.err;
      for (const char* other : {"is not installed", "does not cover", "other faces"})
        EXPECT_EQ(r.err.find(other), std::string::npos) << what << "\n" << r.err;
      const std::vector<uint8_t> drawn = ReadBytes(sheet);
      EXPECT_GT(InkOf(drawn, 0, 0, 16).Width(), 4) << what;
      if (by_english.empty()) by_english = drawn;
      EXPECT_EQ(drawn, by_english) << what;
    }
  }
}

TEST_F(SheetFixture, RefusalsTouchNothing) {
  Table("two.bin", {0xB0, 0xA1, 0xB0, 0xA2});
  const std::vector<uint8_t> original = talvo_test::MakeBmp(GraySheet(32, 16, 77));
  WriteBytes(sheet, original);
  WriteBytes(dir.File("junk.bmp"), {'B', 'M', 1, 2, 3});
  Ini("[S]\r\nname=WenQuanYi Zen Hei\r\nCharset=134\r\n[R]\r\n[F]\r\nfile=fonts/missing.ttf\r\n");
  struct Case {
    std::vector<std::string> args;
    const char* out;
    std::string said;  // the reason on standard error
  } cases[] = {
      {{"missing.bin", "sheet.bmp", "0", "1", "S", "R", "16"},
       "Cannot Find File.\r\n\r\n",
       "no code table at " + dir.File("CodeTable/missing.bin")},
      {{"two.bin", "missing.bmp", "0", "1", "S", "R", "16"},
       "Cannot Find File.\r\n\r\n",
       "no font sheet at missing.bmp"},
      {{"missing.bin", "missing.bmp", "0", "1", "S", "R", "16"},
       "Cannot Find File.\r\n\r\n",
       "no code table at"},
      {{"two.bin", ".", "0", "1", "S", "R", "16"},
       "Cannot Find File.\r\n\r\n",
       "no font sheet at ."},
      {{"two.bin", "sheet.bmp", "2", "9", "S", "R", "16"},
       "Invalid Parameter.\r\n\r\n",
       "StartID 2 lies past the last code of two.bin"},
      {{"two.bin", "sheet.bmp", "-1", "9", "S", "R", "16"},
       "Invalid Parameter.\r\n\r\n",
       "StartID 65535 lies past"},
      {{"two.bin", "sheet.bmp", "0", "1", "S", "R", "16px"},
       "Parameter error.\r\n\r\n",
       "FontHeight (argument 8): '16px'"},
      {{"two.bin", "sheet.bmp", "0", "1", "S", "R"}, "Parameter error.\r\n\r\n", "FontHeight"},
      {{"two.bin", "sheet.bmp", " 0", "1 ", "S", "R", "16"},
       "Parameter error.\r\n\r\n",
       "EndID (argument 5): '1 '"},
      {{"two.bin", "junk.bmp", "0", "1", "S", "R", "16"},
       "Parameter error.\r\n\r\n",
       "junk.bmp: Stream read error"},
      {{"two.bin", "sheet.bmp", "0", "1", "F", "R", "16"},
       "Parameter error.\r\n\r\n",
       "Cannot open font file \"" + dir.File("fonts/missing.ttf") + "\""},
  };
  for (const Case& c : cases) {
    auto r = Make(c.args);
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1] << " " << c.args[2];
    EXPECT_TRUE(talvo_test::IsOneDiagnostic(r.err)) << r.err;
    EXPECT_NE(Slashes(r.err).find(Slashes(c.said)), std::string::npos) << r.err;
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
      {"0", "1", "0", "0 %\b\b\b50 %\b\b\b\b100 %"},    // cells of no pixels
      {"0", "1", "256", "0 %\b\b\b50 %\b\b\b\b100 %"},  // 256 is 0 too
  };
  for (const Case& c : cases) {
    WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(32, 16, 77)));
    auto r = Make({"two.bin", "sheet.bmp", c.start, c.end, "S", "R", c.height});
    EXPECT_EQ(r.out,
              std::string("Creating Font: [Tahoma] [Normal] [DEFAULT]\r\n         From 0000") +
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
  struct Case {
    const char* start;
    int kept_cells;  // cells left of this one are never drawn
  } cases[] = {{"30", 16}, {"16", 16}, {"14", 14}};
  for (const Case& c : cases) {
    WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(16 * 8, 8, 77)));
    auto r = Make({"forty.bin", "sheet.bmp", c.start, "65535", "S", "R", "8"});
    EXPECT_EQ(r.out.substr(0, 76),
              std::string("Creating Font: [Tahoma] [Normal] [DEFAULT]\r\n         From 000") +
                  c.start + " To 65535 :  ");
    EXPECT_EQ(r.out.substr(r.out.size() - 9), "100 %\r\n\r\n");
    std::vector<uint8_t> out = ReadBytes(sheet);
    ASSERT_EQ(out.size(), 1078u + 128 * 8);
    // Gray 77 reaches the file as the halftone gray nearest to it, 79: no
    // pixel of a cell left alone changes, and the cells drawn do.
    int kept_changed = 0, drawn_changed = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 128; ++x)
        if (talvo_test::BmpPixel(out, x, y).g != 79)
          ++(x < 8 * c.kept_cells ? kept_changed : drawn_changed);
    EXPECT_EQ(kept_changed, 0) << c.start;
    if (c.kept_cells < 16) {
      EXPECT_GT(drawn_changed, 0) << c.start;
    }
  }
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

// Every silent default is said on standard error, while standard output keeps
// its bytes: a missing settings file or section, a single-byte character set
// for a double-byte table, a range that runs past the sheet.
TEST_F(SheetFixture, SilentDefaultsAreSaid) {
  Table("two.bin", {0xB0, 0xA1, 0xB0, 0xA2});
  const std::string ini = dir.File("TalvoFont.ini");
  struct Case {
    const char* what;
    std::optional<std::string> ini;  // none: no settings file
    std::vector<std::string> args;
    std::vector<std::string> said;
  } cases[] = {
      {"no settings file", std::nullopt, {"S", "R", "16"}, {"no settings file at " + ini}},
      {"settings file over the size limit",
       "[S]\r\nCharset=134\r\n" + std::string(16 << 20, ';'),
       {"S", "R", "16"},
       {"the settings file " + ini + " is larger than 16 MiB and is not read; font style \"S\""}},
      {"typo in the style",
       "[SimplifiedChinese]\r\nCharset=134\r\n[R]\r\n",
       {"SimplifedChinese", "R", "16"},
       {"no section [SimplifedChinese] in " + ini,
        "code page 1252, which has no double-byte characters", "Charset= in [SimplifedChinese]"}},
      {"typo in the rectangle",
       "[S]\r\nname=WenQuanYi Zen Hei\r\nCharset=134\r\n",
       {"S", "Cel48", "16"},
       {"no section [Cel48] in " + ini}},
      {"a Windows face name",
       "[S]\r\nname=MS Gothic\r\nCharset=128\r\n[R]\r\n",
       {"S", "R", "16"},
       {"\"MS Gothic\" is not installed; using ",
        "talvofont: to keep the face used now, set name="}},
      {"sheet too small",
       "[S]\r\nname=WenQuanYi Zen Hei\r\nCharset=134\r\n[R]\r\n",
       {"S", "R", "24"},
       {"2 of 2 codes have cells that do not lie wholly inside the 32 x 16 sheet"}},
  };
  for (const Case& c : cases) {
    WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(32, 16, 77)));
    if (c.ini) Ini(*c.ini);
    else std::remove(ini.c_str());
    std::vector<std::string> args{"two.bin", "sheet.bmp", "0", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = talvo_test::Run(exe,
                             [&] {
                               std::vector<std::string> all{"-m"};
                               all.insert(all.end(), args.begin(), args.end());
                               return all;
                             }(),
                             "", dir.path, {"LC_ALL=C", "TALVOFONT_ACP="});
    EXPECT_EQ(r.out.rfind("Creating Font: [", 0), 0u) << c.what << r.out;
    EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << c.what << r.err;
    for (const std::string& said : c.said)
      EXPECT_NE(Slashes(r.err).find(Slashes(said)), std::string::npos) << c.what << r.err;
  }
}

// Characters that the face lacks are drawn from another face, and those that
// no face has as boxes; both are said, with the characters, on every system.
// (The test machines have no Thai face.)
TEST_F(SheetFixture, LentAndMissingCharactersAreSaid) {
  struct Case {
    const char* ini;
    std::vector<uint8_t> codes;
    std::vector<std::string> said;
  } cases[] = {
      {"[S]\r\nname=MS Gothic\r\nCharset=128\r\n",
       {0x88, 0x9F, 0x87, 0x94, 0x87, 0x94},  // kanji a, then the summation sign twice
       {"\"MS Gothic\" is not installed; using IPA",
        "talvofont: to keep the face used now, set name=IPA",
        "2 characters were drawn with other faces (", "the first: U+2211 \xE2\x88\x91"}},
      {"[S]\r\nname=DejaVu Sans\r\nCharset=222\r\n",
       {0x00, 0x41, 0x00, 0xA1},  // A, then Thai ko kai
       {"1 character has no glyph in any installed face and shows as a box, the first: "
        "U+0E01 \xE0\xB8\x81"}},
  };
  for (const Case& k : cases) {
    Table("few.bin", k.codes);
    Ini(k.ini);
    WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(96, 48, 0)));
    auto r = Make({"few.bin", "sheet.bmp", "0", "9", "S", "R", "16"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
    for (const std::string& said : k.said)
      EXPECT_NE(r.err.find(said), std::string::npos) << said << "\n" << r.err;
    std::vector<uint8_t> out = ReadBytes(sheet);
    EXPECT_GT(InkOf(out, 16, 0, 16).Width(), 4) << k.ini;  // lent glyph or box: drawn either way
  }
}

// A cell is outside the sheet only when part of it is: a last column or
// row that ends exactly on the sheet's edge is inside.
TEST_F(SheetFixture, CellsEndingOnTheEdgeAreInside) {
  std::vector<uint8_t> codes;
  for (int i = 0; i < 32; ++i) codes.insert(codes.end(), {0xB0, static_cast<uint8_t>(0xA1 + i)});
  Table("row.bin", codes);
  Ini("[S]\r\nname=WenQuanYi Zen Hei\r\nCharset=134\r\n[R]\r\n");
  struct Case {
    int width, height;
    const char* last;
    const char* said;  // nullptr: no cell is reported
  } cases[] = {
      {16 * 8, 8, "15", nullptr},
      {16 * 8, 16, "31", nullptr},
      {16 * 8 - 1, 8, "15", "1 of 16 codes have cells"},
      {16 * 8, 15, "31", "16 of 32 codes have cells"},
  };
  for (const Case& c : cases) {
    WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(c.width, c.height, 0)));
    auto r = Make({"row.bin", "sheet.bmp", "0", c.last, "S", "R", "8"});
    EXPECT_EQ(r.exit_code, 0);
    const bool reported = r.err.find("wholly inside") != std::string::npos;
    EXPECT_EQ(reported, c.said != nullptr) << c.width << " x " << c.height << ": " << r.err;
    if (c.said) {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
  }
}

// A cell cut by the sheet's edge is scaled from the same copy rectangle as a
// whole one: what shows of it equals the same cell drawn on a wider sheet. A
// rectangle wider than it is high tells a width and height swapped.
TEST_F(SheetFixture, CellsCutByTheEdgeScaleTheSameRectangle) {
  std::vector<uint8_t> codes;
  for (int i = 0; i < 16; ++i) codes.insert(codes.end(), {0xD6, 0xD0});  // "middle"
  Table("row.bin", codes);
  Ini("[S]\r\nname=WenQuanYi Zen Hei\r\nCharset=134\r\n"
      "[Wide]\r\nST=6\r\nSB=30\r\n[Tall]\r\nSL=10\r\nSR=30\r\n");
  const int cell = 24;
  for (const char* rect : {"Wide", "Tall"}) {
    std::vector<uint8_t> whole, cut;
    for (int width : {16 * cell, 16 * cell - 7}) {
      WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(width, cell, 0)));
      auto r = Make({"row.bin", "sheet.bmp", "15", "15", "S", rect, std::to_string(cell)});
      ASSERT_EQ(r.exit_code, 0) << r.err;
      (width == 16 * cell ? whole : cut) = ReadBytes(sheet);
    }
    int inked = 0;
    for (int y = 0; y < cell; ++y)
      for (int x = 15 * cell; x < 16 * cell - 7; ++x) {
        ASSERT_EQ(talvo_test::BmpPixel(cut, x, y).g, talvo_test::BmpPixel(whole, x, y).g)
            << rect << " at " << x << ", " << y;
        if (talvo_test::BmpPixel(whole, x, y).g > 96) ++inked;
      }
    EXPECT_GT(inked, 10) << rect;
  }
}

// Each code starts from a cleared canvas: a code that draws nothing (two zero
// bytes) leaves its cell black, whatever the code before it drew.
TEST_F(SheetFixture, NothingOfThePreviousGlyphIsLeft) {
  Table("two.bin", {0xD6, 0xD0, 0x00, 0x00});
  Ini("[S]\r\nname=WenQuanYi Zen Hei\r\nCharset=134\r\n[R]\r\n");
  WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(16 * 24, 24, 77)));
  auto r = Make({"two.bin", "sheet.bmp", "0", "1", "S", "R", "24"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<uint8_t> out = ReadBytes(sheet);
  EXPECT_GT(InkOf(out, 0, 0, 24).Width(), 12);
  for (int y = 0; y < 24; ++y)
    for (int x = 24; x < 48; ++x) ASSERT_EQ(talvo_test::BmpPixel(out, x, y).g, 0) << x << ", " << y;
}

// A single-byte character set draws a double-byte code as two characters;
// that is worth a warning only when the range holds such a code.
TEST_F(SheetFixture, SingleByteCharsetWarnsOnlyOfDoubleByteCodes) {
  Ini("[Latin]\r\nname=DejaVu Sans\r\nCharset=0\r\n[R]\r\n");
  struct Case {
    std::vector<uint8_t> codes;
    const char* last;
    bool warned;
  } cases[] = {
      {{0x00, 0x41, 0x00, 0x42}, "1", false},
      {{0x00, 0x41, 0xB0, 0xA1}, "1", true},
      {{0x00, 0x41, 0xB0, 0xA1}, "0", false},  // the double-byte code lies outside the range
  };
  for (const Case& c : cases) {
    Table("codes.bin", c.codes);
    WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(16 * 16, 16, 0)));
    auto r = Make({"codes.bin", "sheet.bmp", "0", c.last, "Latin", "R", "16"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err.find("no double-byte characters") != std::string::npos, c.warned)
        << c.last << ": " << r.err;
  }
}

// A glyph canvas far beyond any glyph is said before drawing; it still draws.
TEST_F(SheetFixture, AHugeGlyphCanvasIsSaid) {
  Table("one.bin", {0xB0, 0xA1});
  Ini("[S]\r\nname=WenQuanYi Zen Hei\r\nCharset=134\r\n"
      "[Limit]\r\nsw=4096\r\nsh=16\r\n[Wide]\r\nsw=4097\r\nsh=16\r\n[High]\r\nsw=8\r\nsh=5000\r\n");
  struct Case {
    const char* rect;
    const char* said;  // nullptr: nothing said
  } cases[] = {{"Limit", nullptr},
               {"Wide", "the glyph canvas of [Wide] is 4097 x 16 pixels"},
               {"High", "the glyph canvas of [High] is 8 x 5000 pixels"}};
  for (const Case& c : cases) {
    WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(16 * 16, 16, 0)));
    auto r = Make({"one.bin", "sheet.bmp", "0", "0", "S", c.rect, "16"});
    EXPECT_EQ(r.out.substr(r.out.size() - 9), "100 %\r\n\r\n") << c.rect;
    EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
    EXPECT_EQ(r.err.find("glyph canvas") != std::string::npos, c.said != nullptr)
        << c.rect << ": " << r.err;
    if (c.said) {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
  }
}

// The example settings file's styles for the CJK scripts draw with the
// faces the setup installs: each code's glyph fills its cell, about its middle.
// Fit=1 says the offset it chose; pinned with sx= and sy= that offset draws the
// same sheet, and the console output is the same as without Fit. A rectangle
// too small for the ink is said with its cut per edge.
TEST_F(SheetFixture, FitSaysTheOffsetItChoseAndThatOffsetPinsIt) {
  Table("strokes.bin", {0xD2, 0xBB, 0xD8, 0xAD, 0xD6, 0xD0});
  auto draw = [&](const std::string& rect_keys) {
    Ini("[Cjk]\r\nname=WenQuanYi Zen Hei\r\nCharset=134\r\n[R]\r\n" + rect_keys);
    WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(16 * 24, 24, 0)));
    return Make({"strokes.bin", "sheet.bmp", "0", "2", "Cjk", "R", "24"});
  };
  auto fitted = draw("Fit=1\r\nFitMargin=1\r\n");
  EXPECT_EQ(fitted.exit_code, 0);
  const std::vector<uint8_t> fitted_sheet = ReadBytes(sheet);
  const std::string said = "talvofont: Fit chose sx=";
  const size_t at = fitted.err.find(said);
  ASSERT_NE(at, std::string::npos) << fitted.err;
  int sx = 0, sy = 0;
  ASSERT_EQ(std::sscanf(fitted.err.c_str() + at + said.size(), "%d sy=%d", &sx, &sy), 2);
  EXPECT_NE(fitted.err.find("for [R]: the ink of the range is "), std::string::npos) << fitted.err;
  EXPECT_EQ(fitted.err.find("cut"), std::string::npos) << fitted.err;
  // The Fit line, then the count of the cells drawn that every run ends with.
  const std::string tally = "talvofont: 3 cells drawn, 3 as they should be\n";
  EXPECT_EQ(std::count(fitted.err.begin(), fitted.err.end(), '\n'), 2) << fitted.err;
  EXPECT_EQ(fitted.err.substr(fitted.err.find('\n') + 1), tally);

  auto pinned = draw("sx=" + std::to_string(sx) + "\r\nsy=" + std::to_string(sy) + "\r\n");
  EXPECT_EQ(pinned.err, tally);
  EXPECT_EQ(pinned.out, fitted.out);
  EXPECT_EQ(ReadBytes(sheet), fitted_sheet);
  // The ink is not where the default offset puts it: WenQuanYi sets its
  // ideographs low in a 48-pixel square.
  EXPECT_NE(sy, 0);

  auto cramped = draw("Fit=1\r\nSL=4\r\nST=4\r\nSR=20\r\nSB=20\r\n");
  EXPECT_NE(cramped.err.find("the ink is larger than the rectangle taken of [R]; centred anyway, "
                             "it is cut left "),
            std::string::npos)
      << cramped.err;
}

// Both shipped settings files, the Linux one naming Debian's faces and the
// Windows one naming Windows' (which stand-ins or the font mapper replace
// where they are missing): each style with its rectangle draws its script
// whole and near the middle of the cell, without a word about the settings.
TEST_F(SheetFixture, ExampleStylesDrawEachScript) {
  std::string source = __FILE__;
  source = source.substr(0, source.rfind("/tests/"));
  struct Case {
    const char* style;
    const char* rect;
    std::vector<uint8_t> codes;
  } cases[] = {
      {"Japanese", "JapaneseCell", {0x88, 0x9F, 0x82, 0xA0}},  // kanji a, hiragana a
      {"Korean", "KoreanCell", {0xB0, 0xA1, 0xC7, 0xD1}},      // ga, han
      {"TraditionalChinese", "TraditionalChineseCell", {0xA4, 0xA4, 0xB0, 0xA9}},  // middle, bone
      {"SimplifiedChinese", "SimplifiedChineseCell", {0xD6, 0xD0, 0xB9, 0xC7}},
      {"SimplifiedChineseBold", "SimplifiedChineseBoldCell", {0xD6, 0xD0, 0xB9, 0xC7}},
  };
  for (const char* ini : {"/examples/TalvoFont.ini", "/examples/windows/TalvoFont.ini"}) {
    talvo_test::WriteText(dir.File("TalvoFont.ini"), talvo_test::ReadText(source + ini));
    for (const Case& k : cases) {
      Table("two.bin", k.codes);
      WriteBytes(sheet, talvo_test::MakeBmp(GraySheet(96, 48, 0)));
      auto r = Make({"two.bin", "sheet.bmp", "0", "1", k.style, k.rect, "48"});
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(r.err.find("no section"), std::string::npos) << ini << " " << r.err;
      std::vector<uint8_t> out = ReadBytes(sheet);
      for (int cell = 0; cell < 2; ++cell) {
        Ink ink = InkOf(out, cell * 48, 0, 48);
        EXPECT_GE(ink.Width(), 30) << ini << " " << k.style << " " << cell;
        EXPECT_GE(ink.Height(), 30) << ini << " " << k.style << " " << cell;
        EXPECT_NEAR(ink.left + ink.right, 2 * cell * 48 + 47, 6)
            << ini << " " << k.style << " " << cell;
        EXPECT_NEAR(ink.top + ink.bottom, 47, 6) << ini << " " << k.style << " " << cell;
      }
    }
  }
}

}  // namespace
