// What fontconfig, FreeType and iconv add on Linux: the face's font file, and
// the bytes that the C library's code page tables leave unmapped.
#include "text/font.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/font_test_canvas.h"

#include "support/faces_posix.h"

namespace talvo {
namespace {

FontPtr Open(const std::string& name, int charset, bool bold = false) {
  FontRequest request;
  request.name = name;
  request.charset = charset;
  request.bold = bold;
  return OpenFont(request);
}

int64_t Draw(Font& font, const std::string& bytes, std::vector<uint8_t>& pixels) {
  pixels.assign(160 * 70 * 3, 0);
  PixelView view{pixels.data(), 160 * 3, 160, 70, 3};
  return DrawText(view, font, Rgb{0, 0, 0}, 3, 2, bytes);
}

TEST(TextDraw, BoldFaceIsOpenedFromItsOwnFile) {
  FontPtr dejavu_bold = Open("DejaVu Sans", 0, true);
  EXPECT_NE(GetFontInfo(*dejavu_bold).file.find("Bold"), std::string::npos);
}

// Byte 81 is no character of code page 1252 for the C library (Windows maps
// it to the control character U+0081).
TEST(TextDraw, UnmappedBytesTakeNoRoom) {
  FontPtr font = Open("DejaVu Sans", 0);
  std::vector<uint8_t> both, with_gap;
  EXPECT_EQ(Draw(*font, "AV", both), Draw(*font, "A\x81V", with_gap));
  EXPECT_EQ(both, with_gap);
}

// A font's own stats and the borrowed characters of its calls, counted in
// the same order, agree.
TEST(MergedRunStats, AFontsCallsCountedAgainGiveItsOwnStats) {
  FontRequest request;
  request.file = talvo_test::kDejaVuSans;
  request.charset = 134;
  FontPtr font = OpenFont(request);
  font_test::Canvas canvas = font_test::MakeCanvas(64, 64, 0);
  MergedRunStats merged;
  for (const char* bytes : {"\xD2\xBB", "Ab", "\xD6\xD0\xCE\xC4", "\xD2\xBB", "\xFE\x42"}) {
    DrawText(canvas.View(), *font, Rgb{0, 0, 0}, 0, 0, bytes);
    CountBorrowedCharacters(merged, LastBorrowedCharacters(*font));
  }
  const FontRunStats& own = GetFontRunStats(*font);
  EXPECT_GT(own.fallback_characters, 0);
  EXPECT_EQ(merged.stats.fallback_characters, own.fallback_characters);
  EXPECT_EQ(merged.stats.missing_characters, own.missing_characters);
  EXPECT_EQ(merged.stats.first_fallback, own.first_fallback);
  EXPECT_EQ(merged.stats.first_missing, own.first_missing);
  EXPECT_EQ(merged.stats.fallback_families, own.fallback_families);
}

}  // namespace
}  // namespace talvo
