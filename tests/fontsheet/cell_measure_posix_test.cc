// The cell measure on glyphs drawn with a font file: a cell is doubtful once
// however many doubts it has, a cell not wholly on the sheet is outside and
// not drawn, a code is one character or not in the font's code page, and the
// characters other faces drew are kept in order.
#include "fontsheet/cell_measure.h"

#include <string>

#include <gtest/gtest.h>

#include "text/text_out.h"

#include "fontsheet/proof_sheet.h"

#include "support/faces_posix.h"

namespace talvo {
namespace {

using talvo_test::kDejaVuSans;

struct Drawn {
  FontPtr font;
  RasterImage canvas;
  std::string bytes;
};

// A GB2312 code drawn with a Latin face on a 48 x 48 canvas: another face
// lends its glyph.
Drawn DrawLent(const std::string& bytes) {
  Drawn d;
  FontRequest request;
  request.file = kDejaVuSans;
  request.charset = 134;
  d.font = OpenFont(request);
  d.canvas.SetPixelFormat(PixelFormat::pf24bit);
  d.canvas.SetWidth(48);
  d.canvas.SetHeight(48);
  d.canvas.SetBrushColor(Rgb{0, 0, 0});
  d.canvas.FillRect(0, 0, 48, 48);
  d.bytes = bytes;
  TextOut(d.canvas, *d.font, 0, 0, bytes);
  return d;
}

TEST(WatchCell, TwoDoubtsMakeOneDoubtfulCell) {
  Drawn d = DrawLent("\xD2\xBB");  // 一, a stroke across the em
  CellWatch watch;
  watch.rect.width = 24;  // the left half is taken: the stroke is cut at the right
  const uint8_t doubts = WatchCell(watch, MeasureCell(d.canvas, watch.rect, *d.font, d.bytes));
  EXPECT_EQ(doubts, kDoubtFallback | kDoubtCutRight);
  const CellTally& t = watch.tally;
  EXPECT_EQ(t.drawn, 1u);
  EXPECT_EQ(t.doubtful, 1u);
  EXPECT_EQ(t.fallback, 1u);
  EXPECT_EQ(t.cut, 1u);
  EXPECT_EQ(t.cut_right, 1u);
  EXPECT_EQ(t.cut_top + t.cut_bottom + t.cut_left, 0u);
}

TEST(WatchCell, ACellNotWhollyOnTheSheetIsOutsideAndNotDrawn) {
  const struct {
    bool on_sheet;
    bool inside;
    uint32_t drawn, outside, off_sheet;
  } cases[] = {
      {true, true, 1, 0, 0},    // wholly on the sheet
      {true, false, 0, 1, 0},   // cut by its edge
      {false, false, 0, 1, 1},  // wholly off it
  };
  for (const auto& c : cases) {
    Drawn d = DrawLent("\xD2\xBB");
    CellWatch watch;
    CellFacts cell = MeasureCell(d.canvas, watch.rect, *d.font, d.bytes);
    cell.on_sheet = c.on_sheet;
    cell.inside = c.inside;
    const uint8_t doubts = WatchCell(watch, cell);
    EXPECT_EQ(doubts, kDoubtFallback | (c.inside ? 0 : kDoubtOutside)) << c.on_sheet << c.inside;
    EXPECT_EQ(watch.tally.drawn, c.drawn);
    EXPECT_EQ(watch.tally.outside, c.outside);
    EXPECT_EQ(watch.tally.off_sheet, c.off_sheet);
    EXPECT_EQ(watch.tally.doubtful, 1u);
    EXPECT_EQ(watch.tally.fallback, 1u);
  }
}

// Code page 936: a lead and trail byte are one character, so is the zero byte
// before one that stands alone; two single-byte characters, a lead byte with
// a byte that is no trail, or a lone lead byte after the zero byte are not.
TEST(WatchCell, ACodeThatIsNotOneCharacterIsDoubtful) {
  const struct {
    std::string bytes;
    bool one;
  } cases[] = {
      {"\xD2\xBB", true},  {std::string("\0A", 2), true},     {"..", false},
      {"\xD2\x20", false}, {std::string("\0\xD2", 2), false},
  };
  for (const auto& c : cases) {
    Drawn d = DrawLent(c.bytes);
    CellWatch watch;
    watch.rect.width = watch.rect.height = 48;
    const CellFacts cell = MeasureCell(d.canvas, watch.rect, *d.font, d.bytes);
    const uint8_t doubts = WatchCell(watch, cell);
    EXPECT_EQ((doubts & kDoubtNotOneCharacter) == 0, c.one) << c.bytes;
    EXPECT_EQ(watch.tally.not_one_character, c.one ? 0u : 1u) << c.bytes;
    EXPECT_EQ(IsOneCharacter(*d.font, c.bytes), c.one) << c.bytes;
  }
}

}  // namespace
}  // namespace talvo
