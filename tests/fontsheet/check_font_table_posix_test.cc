// The per-cell watch on glyphs drawn with a font file: a cell is doubtful once
// however many doubts it has, and a cell off the sheet counts as drawn only
// where the proof shows it.
#include "fontsheet/check_font_table.h"

#include <string>

#include <gtest/gtest.h>

#include "text/text_out.h"

#include "fontsheet/proof_sheet.h"

namespace talvo {
namespace {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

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
  const uint8_t doubts =
      WatchCell(watch, FontTableCell{0, 0xD2BB, &d.bytes, &d.canvas, d.font.get()});
  EXPECT_EQ(doubts, kDoubtFallback | kDoubtCutRight);
  const CellTally& t = watch.tally;
  EXPECT_EQ(t.drawn, 1u);
  EXPECT_EQ(t.doubtful, 1u);
  EXPECT_EQ(t.fallback, 1u);
  EXPECT_EQ(t.cut, 1u);
  EXPECT_EQ(t.cut_right, 1u);
  EXPECT_EQ(t.cut_top + t.cut_bottom + t.cut_left, 0u);
}

TEST(WatchCell, ACellOffTheSheetIsDrawnOnlyForTheProof) {
  for (bool sheet_only : {false, true}) {
    Drawn d = DrawLent("\xD2\xBB");
    CellWatch watch;
    watch.sheet_only = sheet_only;
    FontTableCell cell{0, 0xD2BB, &d.bytes, &d.canvas, d.font.get()};
    cell.on_sheet = false;
    EXPECT_EQ(WatchCell(watch, cell) & kDoubtFallback, kDoubtFallback) << sheet_only;
    EXPECT_EQ(watch.tally.drawn, sheet_only ? 0u : 1u);
    EXPECT_EQ(watch.tally.doubtful, sheet_only ? 0u : 1u);
    EXPECT_EQ(watch.tally.off_sheet, sheet_only ? 1u : 0u);
  }
}

}  // namespace
}  // namespace talvo
