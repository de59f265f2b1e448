// Fit over a range where another face lends one glyph taller than the face's
// own: the glyphs of a Latin font file read as GB2312, where an ideograph the
// file lacks is drawn with an installed Chinese face.
#include "fontsheet/fit_text_offset.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/raster_image.h"

#include "text/text_out.h"

#include "fontsheet/cell_measure.h"
#include "fontsheet/proof_sheet.h"

#include "support/faces_posix.h"

namespace talvo {
namespace {

using talvo_test::kDejaVuSans;

FontPtr LatinFontReadAsGb2312() {
  FontRequest request;
  request.file = kDejaVuSans;
  request.charset = 134;
  return OpenFont(request);
}

TEST(FitRange, ALentGlyphTallerThanTheRestMovesNothingAndCutsNoOwnGlyph) {
  // Small letters, then 丨, a stroke from far above them to a little below
  // the baseline, which the Latin face lacks.
  const uint16_t kStroke = 0xD8AD;
  const std::vector<uint16_t> codes = {0x7878, 0x6E6E, kStroke, 0x6F6F, 0x6565};
  WordCodeTable table;
  for (uint16_t code : codes) {
    table.bytes.push_back(static_cast<uint8_t>(code >> 8));
    table.bytes.push_back(static_cast<uint8_t>(code & 0xFF));
  }
  const uint32_t last = CodeCount(table) - 1;
  FontPtr measuring = LatinFontReadAsGb2312();
  const RangeInk range = MeasureRange(*measuring, table, 0, last, 0xA1A1);
  ASSERT_EQ(range.glyphs.size(), codes.size());
  InkBox own;
  for (const GlyphInk& g : range.glyphs) {
    EXPECT_EQ(g.lent, CodeAt(table, g.index) == kStroke) << g.index;
    if (g.lent) continue;
    if (!own.any) own = g.lit;
    own.top = std::min(own.top, g.lit.top);
    own.bottom = std::max(own.bottom, g.lit.bottom);
    own.left = std::min(own.left, g.lit.left);
    own.right = std::max(own.right, g.lit.right);
  }
  // The part taken is as tall as the letters' ink: the stroke cannot fit.
  CopyRect rect;
  rect.canvas_width = rect.canvas_height = 90;
  rect.left = 4;
  rect.top = 10;
  rect.width = 70;
  rect.height = own.bottom - own.top;
  rect.fit = true;
  const InkBox every = MeasureRangeInk(*LatinFontReadAsGb2312(), table, 0, last, 0xA1A1);
  ASSERT_LT(every.top, own.top);
  ASSERT_GT(every.bottom, own.bottom);

  const FitResult fit = FitRange(range, rect);
  const FitResult letters = CentreInk(own, rect);
  EXPECT_EQ(fit.text_x, letters.text_x);
  EXPECT_EQ(fit.text_y, letters.text_y);
  EXPECT_TRUE(fit.centred);
  EXPECT_EQ(fit.ink_height, rect.height);
  EXPECT_EQ(fit.own, codes.size() - 1);
  EXPECT_EQ(fit.lent, 1u);
  // Centring every glyph's ink would have moved the letters and cut them.
  EXPECT_NE(CentreInk(every, rect).text_y, fit.text_y);

  // Drawn as the sheet builder draws them, no letter is cut, the stroke is,
  // and the check finds what Fit counted.
  FontPtr drawing = LatinFontReadAsGb2312();
  RasterImage canvas;
  canvas.SetPixelFormat(PixelFormat::pf24bit);
  canvas.SetWidth(rect.canvas_width);
  canvas.SetHeight(rect.canvas_height);
  canvas.SetBrushColor(Rgb{0, 0, 0});
  for (uint32_t b = 0; b <= last; ++b) {
    canvas.FillRect(0, 0, rect.canvas_width, rect.canvas_height);
    TextOut(canvas, *drawing, fit.text_x, fit.text_y, BytesAt(table, b));
    const uint8_t sides = CutSides(canvas, rect, LastTextBounds(*drawing));
    if (CodeAt(table, b) == kStroke) {
      EXPECT_EQ(sides, kDoubtCutTop | kDoubtCutBottom);
    } else {
      EXPECT_EQ(sides, 0) << std::hex << CodeAt(table, b);
    }
  }
  EXPECT_EQ(fit.own_cut, 0u);
  EXPECT_EQ(fit.lent_cut, 1u);
}

}  // namespace
}  // namespace talvo
