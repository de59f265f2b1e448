// The cut measure on canvases built here.
#include "fontsheet/cell_measure.h"

#include <gtest/gtest.h>

#include "support/image_fixture.h"

namespace talvo {
namespace {

// A black 24-bit canvas with one white rectangle of ink.
RasterImage Canvas(int w, int h, int ink_x, int ink_y, int ink_w, int ink_h, uint8_t ink = 255) {
  return talvo_test::PaintedImage(w, h, [=](int x, int y) {
    const bool inside = x >= ink_x && x < ink_x + ink_w && y >= ink_y && y < ink_y + ink_h;
    const uint8_t level = inside ? ink : 0;
    return Rgb{level, level, level};
  });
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
      // One column or row of ink past an edge of the rectangle is cut there,
      // and only there.
      {"one column past the right edge", Canvas(48, 48, 10, 10, 16, 20), Rect(0, 0, 25, 48), inside,
       kDoubtCutRight},
      {"ending at the right edge", Canvas(48, 48, 10, 10, 15, 20), Rect(0, 0, 25, 48), inside, 0},
      {"one column past the left edge", Canvas(48, 48, 10, 10, 20, 20), Rect(11, 0, 37, 48), inside,
       kDoubtCutLeft},
      {"one row above the top edge", Canvas(48, 48, 10, 10, 20, 20), Rect(0, 11, 48, 37), inside,
       kDoubtCutTop},
      {"one row below the bottom edge", Canvas(48, 48, 10, 10, 20, 20), Rect(0, 0, 48, 29), inside,
       kDoubtCutBottom},
      {"ending at the bottom edge", Canvas(48, 48, 10, 10, 20, 20), Rect(0, 0, 48, 30), inside, 0},
      // Glyphs the canvas's own edges clipped, each side by its name.
      {"the canvas clipped the top", Canvas(48, 48, 10, 0, 20, 8), Rect(0, 0, 48, 48),
       TextBounds{false, 10, -1, 30, 8}, kDoubtCutTop},
      {"the canvas clipped the left", Canvas(48, 48, 0, 10, 8, 20), Rect(0, 0, 48, 48),
       TextBounds{false, -1, 10, 8, 30}, kDoubtCutLeft},
      {"the canvas clipped the right", Canvas(48, 48, 40, 10, 8, 20), Rect(0, 0, 48, 48),
       TextBounds{false, 40, 10, 49, 30}, kDoubtCutRight},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutSides(c.canvas, c.rect, c.glyphs), c.sides) << c.what;
  }
}

// RFC 4180 as spreadsheets read it, and no field they would run as a formula.
}  // namespace
}  // namespace talvo
