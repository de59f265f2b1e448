// Text drawing with the machine's real fonts: WenQuanYi Zen Hei for Chinese,
// DejaVu Sans for Latin (both installed by the test setup).
#include "text/font.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"

#include "text/font_test_canvas.h"
#include "text/glyph_blend.h"

#include "support/test_support.h"

namespace talvo {
namespace {

using namespace font_test;

TEST(TextDraw, EmHeightFromPoints) {
  struct Case {
    int points;
    int pixels;
  } cases[] = {{36, 48}, {9, 12}, {10, 13},  {11, 15},    {1, 1},
               {2, 3},   {0, 0},  {-36, 48}, {1536, 2048}};
  for (const Case& c : cases) EXPECT_EQ(EmPixelsForPoints(c.points), c.pixels) << c.points;
  EXPECT_GT(EmPixelsForPoints(INT_MAX), kMaxEmPixels);
  EXPECT_GT(EmPixelsForPoints(INT_MIN), kMaxEmPixels);
}

TEST(TextDraw, SizeOutOfRangeIsAnError) {
  for (int points : {0, 1537, INT_MIN}) {
    FontRequest request;
    request.size_points = points;
    try {
      OpenFont(request);
      ADD_FAILURE() << points;
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::Font);
    }
  }
}

TEST(TextDraw, HorizontalStrokeInksAWideFlatBand) {
  FontPtr font = Open("Tahoma", 134);
  Ink ink = InkOf(Render(*font, kOne, 48, 48));
  EXPECT_GE(ink.Width(), 36);
  EXPECT_LE(ink.Height(), 8);
  EXPECT_GT(ink.count, 36 * 2);
}

TEST(TextDraw, VerticalStrokeInksATallThinBand) {
  FontPtr font = Open("Tahoma", 134);
  Ink ink = InkOf(Render(*font, kStroke, 64, 64));
  EXPECT_GE(ink.Height(), 36);
  EXPECT_LE(ink.Width(), 8);
}

TEST(TextDraw, BoldIsThicker) {
  FontPtr regular = Open("WenQuanYi Zen Hei", 134, false);
  FontPtr bold = Open("WenQuanYi Zen Hei", 134, true);
  EXPECT_FALSE(GetFontInfo(*regular).synthetic_bold);
  EXPECT_TRUE(GetFontInfo(*bold).synthetic_bold);  // the face has no bold of its own
  Ink thin = InkOf(Render(*regular, kStroke, 64, 64));
  Ink thick = InkOf(Render(*bold, kStroke, 64, 64));
  EXPECT_GT(thick.Width(), thin.Width());
  EXPECT_GT(thick.count, thin.count * 5 / 4);
  // A face with a bold of its own is used as it is.
  FontPtr dejavu_bold = Open("DejaVu Sans", 0, true);
  EXPECT_FALSE(GetFontInfo(*dejavu_bold).synthetic_bold);
}

TEST(TextDraw, FaceChoice) {
  // A Latin face asked for Chinese codes gives way to one that has them...
  FontPtr latin_for_chinese = Open("DejaVu Sans", 134);
  EXPECT_NE(GetFontInfo(*latin_for_chinese).family, "DejaVu Sans");
  EXPECT_GT(InkOf(Render(*latin_for_chinese, kOne, 48, 48)).count, 0);
  // ...as does a name the machine lacks, and no name at all.
  for (const char* name : {"Tahoma", "No Such Face At All", ""}) {
    FontPtr font = Open(name, 134);
    EXPECT_GT(InkOf(Render(*font, kOne, 48, 48)).count, 0) << name;
  }
  // Latin character sets keep the named face even when it is a Chinese one.
  EXPECT_EQ(GetFontInfo(*Open("WenQuanYi Zen Hei", 0)).family, "WenQuanYi Zen Hei");
  EXPECT_EQ(GetFontInfo(*Open("DejaVu Sans", 0)).family, "DejaVu Sans");
  // Only the first 31 bytes of a name count.
  EXPECT_EQ(GetFontInfo(*Open("DejaVu Sans" + std::string(20, ' ') + "XYZ", 0)).family,
            "DejaVu Sans");
}

TEST(TextDraw, CellMetricsComeFromTheWindowsAscentAndDescent) {
  FontPtr font = Open("DejaVu Sans", 0);
  const FontInfo& info = GetFontInfo(*font);
  // usWinAscent 1901 and usWinDescent 483 of 2048 units, at 48 pixels.
  EXPECT_EQ(info.em_pixels, 48);
  EXPECT_EQ(info.ascent, 45);
  EXPECT_EQ(info.descent, 11);
  EXPECT_EQ(info.code_page, 1252);
}

TEST(TextDraw, BaselineLiesAtTopPlusAscent) {
  FontPtr font = Open("DejaVu Sans", 0);
  const FontInfo& info = GetFontInfo(*font);
  Canvas at0 = Render(*font, "H", 100, 100, 10, 0);
  Canvas at7 = Render(*font, "H", 100, 100, 10, 7);
  Ink ink0 = InkOf(at0, 0);
  Ink ink7 = InkOf(at7, 0);
  EXPECT_EQ(ink0.bottom, info.ascent - 1);  // H stands on the baseline
  EXPECT_EQ(ink7.top, ink0.top + 7);
  EXPECT_EQ(ink7.bottom, ink0.bottom + 7);
  EXPECT_GE(ink0.left, 10);
}

TEST(TextDraw, CellIsPaintedWithTheBrushFirst) {
  FontPtr font = Open("DejaVu Sans", 0, false, Rgb{250, 240, 230});
  const FontInfo& info = GetFontInfo(*font);
  Canvas c = MakeCanvas(120, 80, 200);
  Rgb brush{10, 20, 30};
  int advance = static_cast<int>(DrawText(c.View(), *font, brush, 5, 3, "."));
  ASSERT_GT(advance, 0);
  int cell_bottom = 3 + info.ascent + info.descent;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const uint8_t* p = c.At(x, y);
      bool in_cell = x >= 5 && x < 5 + advance && y >= 3 && y < cell_bottom;
      if (!in_cell) {
        ASSERT_EQ(p[0], 200) << x << "," << y;
        continue;
      }
      // Brush blue 30 under font blue 230: never outside that range.
      ASSERT_GE(p[0], 30);
      ASSERT_LE(p[0], 230);
    }
  }
  // The corners of the cell hold the brush colour exactly (blue, green, red).
  const uint8_t* corner = c.At(5, 3);
  EXPECT_EQ(corner[0], 30);
  EXPECT_EQ(corner[1], 20);
  EXPECT_EQ(corner[2], 10);
  EXPECT_EQ(c.At(4 + advance, cell_bottom - 1)[0], 30);
}

TEST(TextDraw, InkOutsideTheCellBlendsOverWhatIsThere) {
  // A combining acute (byte EC of code page 1258) has no advance: no cell is
  // painted and its ink lands on the old pixels.
  FontPtr font = Open("DejaVu Sans", 163);
  Canvas c = MakeCanvas(80, 60, 200);
  EXPECT_EQ(DrawText(c.View(), *font, kBlack, 40, 0, "\xEC"), 0);
  int lit = 0;
  for (uint8_t byte : c.bytes) {
    ASSERT_GE(byte, 200);
    lit += byte > 200;
  }
  EXPECT_GT(lit, 0);
}

TEST(TextDraw, CharactersFollowByTheirAdvance) {
  FontPtr font = Open("DejaVu Sans", 0);
  Canvas both = MakeCanvas(160, 70, 0);
  int64_t total = DrawText(both.View(), *font, kBlack, 3, 2, "AV");
  Canvas apart = MakeCanvas(160, 70, 0);
  int64_t first = DrawText(apart.View(), *font, kBlack, 3, 2, "A");
  int64_t second = DrawText(apart.View(), *font, kBlack, static_cast<int>(3 + first), 2, "V");
  EXPECT_EQ(total, first + second);
  EXPECT_EQ(both.bytes, apart.bytes);
  // Zero bytes take no room and draw nothing.
  Canvas with_gaps = MakeCanvas(160, 70, 0);
  EXPECT_EQ(DrawText(with_gaps.View(), *font, kBlack, 3, 2, std::string("\0A\0V", 4)), total);
  EXPECT_EQ(with_gaps.bytes, both.bytes);
}

TEST(TextDraw, DoubleByteCodesDrawOneCharacter) {
  FontPtr font = Open("WenQuanYi Zen Hei", 134);
  Canvas c = MakeCanvas(200, 64, 0);
  EXPECT_EQ(DrawText(c.View(), *font, kBlack, 0, 0, kOne), 48);
  // In a Latin character set the same bytes are two characters.
  FontPtr latin = Open("WenQuanYi Zen Hei", 0);
  Canvas two = MakeCanvas(200, 64, 0);
  int64_t advance = DrawText(two.View(), *latin, kBlack, 0, 0, kOne);
  Canvas o_grave = MakeCanvas(200, 64, 0);
  int64_t first = DrawText(o_grave.View(), *latin, kBlack, 0, 0, "\xD2");
  EXPECT_GT(first, 0);
  EXPECT_GT(advance, first);
}

TEST(TextDraw, SymbolCharsetFallsBackToTheByteItself) {
  // DejaVu Sans has no U+F041, so byte 41 draws its "A".
  FontPtr symbol = Open("DejaVu Sans", 2);
  FontPtr latin = Open("DejaVu Sans", 0);
  EXPECT_EQ(Render(*symbol, "A", 60, 60).bytes, Render(*latin, "A", 60, 60).bytes);
}

TEST(TextDraw, ClippedToTheView) {
  FontPtr font = Open("WenQuanYi Zen Hei", 134, true);
  struct Case {
    int x;
    int y;
  } cases[] = {{-30, -30},    {20, 20},          {-20, 5},           {5, -50},           {40, 40},
               {-1000000, 5}, {INT_MAX - 10, 0}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {0, -59}};
  for (int bpp : {3, 4}) {
    for (bool bottom_up : {false, true}) {
      for (const Case& k : cases) {
        constexpr int kGuard = 40;
        Canvas c = MakeCanvas(30, 25, 0x55, bpp, kGuard);
        std::vector<uint8_t> before = c.bytes;
        DrawText(c.View(bottom_up), *font, Rgb{1, 2, 3}, k.x, k.y, kOne + kStroke + "A");
        for (int y = -kGuard; y < c.height + kGuard; ++y) {
          for (int x = -kGuard; x < c.width + kGuard; ++x) {
            bool inside = x >= 0 && x < c.width && y >= 0 && y < c.height;
            if (inside) continue;
            size_t offset = static_cast<size_t>(c.At(x, y) - c.bytes.data());
            ASSERT_EQ(std::memcmp(c.At(x, y), before.data() + offset, bpp), 0)
                << k.x << "," << k.y << " wrote " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(TextDraw, BottomUpAndFourByteViewsDrawTheSamePicture) {
  FontPtr font = Open("WenQuanYi Zen Hei", 134);
  Canvas top_down = MakeCanvas(50, 50, 9, 3);
  Canvas bottom_up = MakeCanvas(50, 50, 9, 3);
  Canvas wide = MakeCanvas(50, 50, 9, 4);
  DrawText(top_down.View(), *font, kBlack, 1, -4, kOne);
  DrawText(bottom_up.View(true), *font, kBlack, 1, -4, kOne);
  DrawText(wide.View(), *font, kBlack, 1, -4, kOne);
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      const uint8_t* a = top_down.At(x, y);
      const uint8_t* b = bottom_up.At(x, 49 - y);
      const uint8_t* w = wide.At(x, y);
      ASSERT_EQ(std::memcmp(a, b, 3), 0) << x << "," << y;
      ASSERT_EQ(std::memcmp(a, w, 3), 0) << x << "," << y;
      // The cell's fourth bytes are 0; the rest were left alone.
      ASSERT_TRUE(w[3] == 0 || w[3] == 9);
    }
  }
  EXPECT_EQ(wide.At(1, 0)[3], 0);
}

TEST(TextDraw, UnconvertibleCodePageFailsAtOpen) {
  try {
    Open("DejaVu Sans", 1, false, kWhite, SystemCodePagesFor("12345", ""));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::CodePage);
  }
}

// The blend: channel = (fore x c + back x (255 - c) + 127) / 255, the same
// inside a plain cell (looked up) and over any other background (computed).
TEST(TextDraw, BlendRoundsToNearest) {
  std::vector<uint8_t> ramp(256);
  for (int c = 0; c < 256; ++c) ramp[c] = static_cast<uint8_t>(c);
  Coverage coverage;
  coverage.top_row = ramp.data();
  coverage.pitch = 256;
  coverage.width = 256;
  coverage.height = 1;
  for (Rgb fore : {Rgb{255, 255, 255}, Rgb{0, 128, 77}}) {
    for (uint8_t back : {0, 1, 100, 254, 255}) {
      BlendTable table;
      PrepareBlendTable(table, fore, Rgb{back, back, back});
      Canvas computed = MakeCanvas(256, 1, back);
      Canvas looked_up = MakeCanvas(256, 1, back);
      BlendCoverage(computed.View(), coverage, 0, 0, table, PlainArea{});
      BlendCoverage(looked_up.View(), coverage, 0, 0, table, PlainArea{0, 0, 256, 1});
      EXPECT_EQ(computed.bytes, looked_up.bytes);
      for (int c = 0; c < 256; ++c) {
        int want = (fore.red * c + back * (255 - c) + 127) / 255;
        ASSERT_EQ(computed.At(c, 0)[2], want) << c;
      }
    }
  }
}

TEST(TextDraw, LookUpOnlyInsideThePlainArea) {
  // Three rows of a coverage ramp; only columns 100-199 of the middle row lie
  // in the plain area (background 0), everything else has background 90.
  std::vector<uint8_t> ramp(3 * 256);
  for (int i = 0; i < 3 * 256; ++i) ramp[i] = static_cast<uint8_t>(i % 256);
  Coverage coverage;
  coverage.top_row = ramp.data();
  coverage.pitch = 256;
  coverage.width = 256;
  coverage.height = 3;
  BlendTable table;
  PrepareBlendTable(table, kWhite, kBlack);
  Canvas c = MakeCanvas(256, 3, 90);
  std::memset(c.bytes.data() + (256 + 100) * 3, 0, 100 * 3);
  BlendCoverage(c.View(), coverage, 0, 0, table, PlainArea{100, 1, 200, 2});
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 256; ++x) {
      int back = y == 1 && x >= 100 && x < 200 ? 0 : 90;
      ASSERT_EQ(c.At(x, y)[0], (255 * x + back * (255 - x) + 127) / 255) << x << "," << y;
    }
  }
}

TEST(TextDraw, BilevelCoverage) {
  const uint8_t bits[2] = {0xA0, 0x80};  // 1010 0000 1000 0000: pixels 0, 2 and 8
  Coverage coverage;
  coverage.top_row = bits;
  coverage.pitch = 2;
  coverage.width = 9;
  coverage.height = 1;
  coverage.one_bit = true;
  BlendTable table;
  PrepareBlendTable(table, kWhite, kBlack);
  Canvas c = MakeCanvas(12, 1, 0);
  BlendCoverage(c.View(), coverage, -1, 0, table, PlainArea{});  // pixel 0 falls off the left
  std::vector<int> lit;
  for (int x = 0; x < 12; ++x) {
    if (c.At(x, 0)[0] == 255) lit.push_back(x);
  }
  EXPECT_EQ(lit, (std::vector<int>{1, 7}));
}

// Calls drawn by several fonts, counted in order, give the stats one font
// drawing them all would: every borrowed character counted, each listed once
// where first met (at most kMaxListedCharacters), each lending face named
// once in the order first used.
TEST(MergedRunStats, CallsCountedInOrderAsOneFontCountsThem) {
  const BorrowedCharacter lent_a{0x4E00, true, "Face A"};
  const BorrowedCharacter lent_b{0x4E01, true, "Face B"};
  const BorrowedCharacter lent_a2{0x4E02, true, "Face A"};
  const BorrowedCharacter missing{0xE000, false, ""};
  const BorrowedCharacter missing2{0xE001, false, ""};
  MergedRunStats merged;
  const std::vector<std::vector<BorrowedCharacter>> calls = {
      {}, {lent_b}, {lent_a, missing}, {lent_b, lent_b}, {missing, missing2}, {lent_a2}};
  for (const auto& call : calls) CountBorrowedCharacters(merged, call);
  const FontRunStats& stats = merged.stats;
  EXPECT_EQ(stats.fallback_characters, 5);
  EXPECT_EQ(stats.missing_characters, 3);
  EXPECT_EQ(stats.first_fallback, (std::vector<uint32_t>{0x4E01, 0x4E00, 0x4E02}));
  EXPECT_EQ(stats.first_missing, (std::vector<uint32_t>{0xE000, 0xE001}));
  EXPECT_EQ(stats.fallback_families, (std::vector<std::string>{"Face B", "Face A"}));

  MergedRunStats many;
  std::vector<BorrowedCharacter> call;
  for (uint32_t cp = 0x5000; cp < 0x5000 + 2 * kMaxListedCharacters; ++cp)
    call.push_back(BorrowedCharacter{cp, true, "Face A"});
  CountBorrowedCharacters(many, call);
  CountBorrowedCharacters(many, call);
  EXPECT_EQ(many.stats.fallback_characters, static_cast<int64_t>(4 * kMaxListedCharacters));
  ASSERT_EQ(many.stats.first_fallback.size(), kMaxListedCharacters);
  EXPECT_EQ(many.stats.first_fallback.back(), 0x5000 + kMaxListedCharacters - 1);
}

}  // namespace
}  // namespace talvo
