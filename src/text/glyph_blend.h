// The pixel work of text drawing, the same on every system: painting a
// character cell and blending a glyph's coverage over the pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/palette.h"
#include "image/pixel_view.h"

namespace talvo {

// A glyph's coverage: 8 bits a pixel (0 none .. 255 full), or 1 bit a pixel,
// most significant bit first, for glyphs that come as bilevel bitmaps.
struct Coverage {
  const uint8_t* top_row = nullptr;
  ptrdiff_t pitch = 0;  // bytes from a row to the one below; may be negative
  int width = 0;
  int height = 0;
  bool one_bit = false;
};

// The blends of one colour over one background colour, for every coverage.
// Inside a freshly painted cell every pixel has the cell's colour, so there a
// glyph is drawn by looking its coverage up here.
struct BlendTable {
  bool ready = false;
  Rgb fore;
  Rgb back;
  // Blue, green and red of each coverage's blend, then the background's blue
  // (what the next pixel of a painted cell starts with), so that a 3-byte
  // pixel can be stored as one 4-byte word.
  uint8_t pixel[256][4];
};

// Fills the table for fore over back unless it already holds them; never fails.
void PrepareBlendTable(BlendTable& table, Rgb fore, Rgb back);

// A rectangle [left, right) x [top, bottom) whose pixels all have one colour.
struct PlainArea {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;
};

// Paints [left, right) x [top, bottom) with color, clipped to the view (the
// fourth byte of a 4-byte pixel becomes 0); never fails.
void FillCell(const PixelView& view, int64_t left, int64_t top, int64_t right, int64_t bottom,
              Rgb color);

// Blends table.fore over the view's pixels by the coverage placed with its
// top-left corner at (left, top): channel = (fore x c + old x (255 - c) + 127)
// / 255, the nearest integer. Inside plain, whose pixels must all be
// table.back, the table gives the same values faster. Clipped to the view;
// never fails.
void BlendCoverage(const PixelView& view, const Coverage& coverage, int64_t left, int64_t top,
                   const BlendTable& table, const PlainArea& plain);

}  // namespace talvo
