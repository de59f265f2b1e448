// The cut measure on canvases built here, the default prefix, and the proof
// layout: cells never overlap and pages stay within what viewers open.
#include "fontsheet/check_font_table.h"

#include <gtest/gtest.h>

#include "fontsheet/proof_sheet.h"

namespace talvo {
namespace {

// A black 24-bit canvas with one white rectangle of ink.
RasterImage Canvas(int w, int h, int ink_x, int ink_y, int ink_w, int ink_h, uint8_t ink = 255) {
  RasterImage image;
  image.SetPixelFormat(PixelFormat::pf24bit);
  image.SetWidth(w);
  image.SetHeight(h);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = image.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const bool inside = x >= ink_x && x < ink_x + ink_w && y >= ink_y && y < ink_y + ink_h;
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = inside ? ink : 0;
    }
  }
  return image;
}

CopyRect Rect(int left, int top, int width, int height) {
  CopyRect r;
  r.canvas_width = r.canvas_height = 48;
  r.left = left;
  r.top = top;
  r.width = width;
  r.height = height;
  return r;
}

TEST(CutSides, InkBeyondTheRectangleOrPastTheCanvasEdge) {
  const TextBounds inside{false, 10, 10, 30, 30};
  struct Case {
    const char* what;
    RasterImage canvas;
    CopyRect rect;
    TextBounds glyphs;
    uint8_t sides;
  } cases[] = {
      {"well inside", Canvas(48, 48, 10, 10, 20, 20), Rect(0, 0, 48, 48), inside, 0},
      {"touching the edges is no cut", Canvas(48, 48, 0, 0, 48, 48), Rect(0, 0, 48, 48),
       TextBounds{false, 0, 0, 48, 48}, 0},
      {"right of the rectangle", Canvas(48, 48, 10, 10, 20, 20), Rect(0, 0, 25, 48), inside,
       kDoubtCutRight},
      {"above and left of it", Canvas(48, 48, 10, 10, 20, 20), Rect(12, 15, 30, 30), inside,
       kDoubtCutTop | kDoubtCutLeft},
      {"a mirrored rectangle is the same area", Canvas(48, 48, 10, 10, 20, 20),
       Rect(25, 48, -25, -48), inside, kDoubtCutRight},
      {"faint shading is no ink", Canvas(48, 48, 10, 10, 20, 20, kInkThreshold - 1),
       Rect(0, 0, 25, 48), inside, 0},
      {"the canvas clipped the bottom", Canvas(48, 48, 10, 40, 20, 8), Rect(0, 0, 48, 48),
       TextBounds{false, 10, 40, 30, 55}, kDoubtCutBottom},
      {"no glyph drawn", Canvas(48, 48, 0, 0, 0, 0), Rect(0, 0, 48, 48), TextBounds{}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutSides(c.canvas, c.rect, c.glyphs), c.sides) << c.what;
  }
}

TEST(CheckPrefix, TheSheetsNameWithoutItsBmpEnding) {
  EXPECT_EQ(DefaultCheckPrefix("font.bmp"), "font-check");
  EXPECT_EQ(DefaultCheckPrefix("dir/Font.BMP"), "dir/Font-check");
  EXPECT_EQ(DefaultCheckPrefix("font.png"), "font.png-check");
  EXPECT_EQ(DefaultCheckPrefix("bmp"), "bmp-check");
}

TEST(ProofLayout, CellsApartAndPagesWithinViewerLimits) {
  for (int cell : {1, 12, 24, 48, 255}) {
    const ProofLayout layout = PlanProof(cell, 5, 65535);
    EXPECT_GE(cell * layout.scale, kProofCellMinSide) << cell;
    const int side = cell * layout.scale;
    const ProofPoint a = ProofCellOrigin(layout, 16);
    const ProofPoint b = ProofCellOrigin(layout, 17);
    const ProofPoint below = ProofCellOrigin(layout, 32);
    EXPECT_GE(b.x - a.x, side + 2 * kProofFrameWidth) << cell;
    EXPECT_GE(below.y - a.y, side + 2 * kProofFrameWidth) << cell;
    const uint32_t rows = 65535 / 16 + 1;
    EXPECT_EQ(layout.pages, (rows + layout.rows_per_page - 1) / layout.rows_per_page) << cell;
    const ProofPoint last = ProofCellOrigin(layout, 65535);
    EXPECT_EQ(last.page, layout.pages - 1) << cell;
    EXPECT_LE(last.y + side, kMaxProofPageHeight) << cell;
    EXPECT_LE(int64_t{layout.page_width} * (last.y + side), kMaxProofPagePixels) << cell;
  }
}

}  // namespace
}  // namespace talvo
