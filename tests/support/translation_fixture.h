// A game's font and a translation of it, built in the test: a code table of
// a few GBK codes, an 8-bit sheet whose first cells hold ink in a pattern of
// their own, and a folder of text files in UTF-8, UTF-16 and the code page,
// with a binary file among them. Each character the game cannot show, for
// each reason, occurs in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/bmp_fixture.h"
#include "support/installed_tool.h"
#include "support/test_support.h"

namespace talvo_test {

// The cell side and the sheet: 16 cells a row, 2 rows, so that index 40
// lies below it.
constexpr int kTranslationCell = 24;
constexpr int kTranslationSheetWidth = 16 * kTranslationCell;
constexpr int kTranslationSheetHeight = 2 * kTranslationCell;
// The cells with ink: 0 to 3 (α, β, 丨, —).
constexpr int kInkedCells = 4;

// The gray of pixel (x, y) of an inked cell (never below the ink threshold).
inline uint8_t CellGray(int index, int x, int y) {
  return static_cast<uint8_t>(80 + (x * 7 + y * 13 + index * 29) % 170);
}

// The tool installed with a code table folder of its own, style S and
// rectangle R (ChineseStyleSettings), the table t.bin, the sheet sheet.bmp
// and the folder tr.
struct TranslationFixture : InstalledTool {
  // font_line: the style's face (name= or file=).
  explicit TranslationFixture(const std::string& font_line) : InstalledTool(CodeTables::Own) {
    Settings(ChineseStyleSettings(font_line));
    // 0 α, 1 β, 2 丨, 3 —, 4 啊 (its cell left empty), 5 the ideographic
    // space, 6 to 39 more spaces, 40 阿 (below the sheet).
    std::vector<uint8_t> codes = {0xA6, 0xC1, 0xA6, 0xC2, 0xD8, 0xAD, 0xA1, 0xAA, 0xB0, 0xA1};
    for (int i = 5; i < 40; ++i) codes.insert(codes.end(), {0xA1, 0xA1});
    codes.insert(codes.end(), {0xB0, 0xA2});
    WriteBytes(dir.File("CodeTable/t.bin"), codes);
    BmpSpec sheet = GrayRampBmp(kTranslationSheetWidth, kTranslationSheetHeight);
    for (int index = 0; index < kInkedCells; ++index) {
      for (int y = 0; y < kTranslationCell; ++y)
        for (int x = 0; x < kTranslationCell; ++x)
          sheet.indices[y * kTranslationSheetWidth + index * kTranslationCell + x] =
              CellGray(index, x, y);
    }
    WriteBytes(dir.File("sheet.bmp"), MakeBmp(sheet));
    std::filesystem::create_directory(dir.File("tr"));
    // Line 1: α β 丨 —; line 2: 啊, the ideographic space, 阿, 堃 (GBK, not
    // in the table), ก (not in GBK), a space, A.
    WriteText(dir.File("tr/a.txt"),
              "\xCE\xB1\xCE\xB2\xE4\xB8\xA8\xE2\x80\x94\n"
              "\xE5\x95\x8A\xE3\x80\x80\xE9\x98\xBF\xE5\xA0\x83\xE0\xB8\x81 A\n");
    WriteText(dir.File("tr/b.txt"), Utf16WithMark(u"\u03B2\u5803\r\n\u03B1", false));
    WriteText(dir.File("tr/c.txt"), "\xA6\xC1\xA6\xC2\r\n");  // αβ in GBK
    WriteBytes(dir.File("tr/d.bin"), {0x42, 0x4D, 0x00, 0x00, 0x01, 0x00});
  }

  RunResult Check(const std::vector<std::string>& args, bool exit_codes = true) {
    std::vector<std::string> all{"-t", "t.bin", "sheet.bmp", "S", "R", "24"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string> env;
    if (exit_codes) env.push_back("TALVOFONT_EXIT_CODES=1");
    return RunTool(all, env);
  }
};

// The report's rows of the problems every system finds (no face drew).
inline std::vector<std::string> SheetProblemRows() {
  return {
      "not-in-code-page,\xE0\xB8\x81,U+0E01,,,1,a.txt,2,5",
      "not-in-table,\xE5\xA0\x83,U+5803,0x88D2,,2,a.txt,2,4",
      "outside,\xE9\x98\xBF,U+963F,0xB0A2,40,1,a.txt,2,3",
      "empty-cell,\xE5\x95\x8A,U+554A,0xB0A1,4,1,a.txt,2,1",
  };
}

inline std::vector<std::string> SingleByteRows() {
  return {
      "single-byte, ,U+0020,0x20,,1,a.txt,2,6",
      "single-byte,A,U+0041,0x41,,1,a.txt,2,7",
  };
}

}  // namespace talvo_test
