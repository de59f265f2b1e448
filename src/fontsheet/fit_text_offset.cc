#include "fontsheet/fit_text_offset.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace talvo {

namespace {

constexpr int kBytesPerPixel = 3;

// Rounds towards minus infinity, so that an odd spare pixel goes the same way
// whatever the sign.
int64_t HalfDown(int64_t value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A canvas with `pad` pixels of room round the text's character cell.
struct MeasuringCanvas {
  int pad = 0;
  PixelView view;
  std::vector<uint8_t> pixels;
};

MeasuringCanvas MakeCanvas(const FontInfo& info) {
  MeasuringCanvas c;
  const int em = std::max(info.em_pixels, 1);
  const int cell_height = std::max(info.ascent + info.descent, em);
  c.pad = std::max(em, cell_height);
  // A code is one character, or two when its lead byte is no lead byte in the
  // code page: two ems of advance.
  c.view.width = 2 * c.pad + 2 * em;
  c.view.height = 2 * c.pad + cell_height;
  c.view.bytes_per_pixel = kBytesPerPixel;
  c.view.stride = static_cast<ptrdiff_t>(c.view.width) * kBytesPerPixel;
  c.pixels.assign(static_cast<size_t>(c.view.stride) * c.view.height, 0);
  c.view.top_row = c.pixels.data();
  return c;
}

// True when the bytes from row to end are all zero; reads eight at a time, as
// nearly every row of the measuring canvas is empty.
bool AllZero(const uint8_t* row, const uint8_t* end) {
  uint64_t lit = 0;
  for (; end - row >= 8; row += 8) {
    uint64_t word;
    std::memcpy(&word, row, sizeof word);
    lit |= word;
  }
  for (; row < end; ++row) lit |= *row;
  return lit == 0;
}

// The lit pixels of bytes [from, to) of a row, as pixel columns [x0, x1);
// false when none is lit.
bool LitSpan(const uint8_t* row, int from, int to, int& x0, int& x1) {
  const uint8_t* begin = row + from * kBytesPerPixel;
  const uint8_t* end = row + to * kBytesPerPixel;
  if (begin >= end || AllZero(begin, end)) return false;
  const uint8_t* first = begin;
  while (*first == 0) ++first;
  const uint8_t* last = end;
  while (*(last - 1) == 0) --last;
  x0 = static_cast<int>((first - row) / kBytesPerPixel);
  x1 = static_cast<int>((last - 1 - row) / kBytesPerPixel) + 1;
  return true;
}

// Grows ink by the lit pixels of the canvas. Only what lies outside the box
// found so far is looked at: everything inside it cannot widen it, so ink
// left there by an earlier code (outside the character cell, which every draw
// paints black) does no harm and is never cleared.
void TakeInk(const MeasuringCanvas& c, InkBox& ink) {
  const int pad = c.pad;
  for (int y = 0; y < c.view.height; ++y) {
    const uint8_t* row = c.view.top_row + y * c.view.stride;
    const int ink_y = y - pad;
    const bool beside_box = ink.any && ink_y >= ink.top && ink_y < ink.bottom;
    int x0 = 0, x1 = 0, lx0 = 0, lx1 = 0;
    bool lit = false;
    if (!beside_box) {
      lit = LitSpan(row, 0, c.view.width, x0, x1);
    } else {
      // Left of the box, then right of it.
      const bool left = LitSpan(row, 0, ink.left + pad, x0, x1);
      const bool right = LitSpan(row, ink.right + pad, c.view.width, lx0, lx1);
      if (left && right) x1 = lx1;
      if (!left && right) x0 = lx0, x1 = lx1;
      lit = left || right;
    }
    if (!lit) continue;
    if (!ink.any) {
      ink = InkBox{true, x0 - pad, ink_y, x1 - pad, ink_y + 1};
    } else {
      ink.left = std::min(ink.left, x0 - pad);
      ink.right = std::max(ink.right, x1 - pad);
      ink.top = std::min(ink.top, ink_y);
      ink.bottom = std::max(ink.bottom, ink_y + 1);
    }
  }
}

}  // namespace

InkBox MeasureRangeInk(Font& font, const WordCodeTable& table, uint32_t first, uint32_t last,
                       uint16_t blank_code) {
  MeasuringCanvas canvas = MakeCanvas(GetFontInfo(font));
  InkBox ink;
  for (uint32_t b = first; b <= last && b < CodeCount(table); ++b) {
    if (CodeAt(table, b) == blank_code) continue;
    DrawText(canvas.view, font, Rgb{0, 0, 0}, canvas.pad, canvas.pad, BytesAt(table, b));
    TakeInk(canvas, ink);
  }
  return ink;
}

FitResult CentreInk(const InkBox& ink, const CopyRect& rect) {
  FitResult fit;
  fit.text_x = rect.text_x;
  fit.text_y = rect.text_y;
  if (!ink.any) return fit;
  fit.outcome = FitOutcome::Centred;
  const int64_t ink_w = int64_t{ink.right} - ink.left;
  const int64_t ink_h = int64_t{ink.bottom} - ink.top;
  // The ink's left edge lands at text_x + ink.left; half of what the part
  // leaves over goes to each side.
  const int64_t x = int64_t{rect.left} - ink.left + HalfDown(int64_t{rect.width} - ink_w);
  const int64_t y = int64_t{rect.top} - ink.top + HalfDown(int64_t{rect.height} - ink_h);
  fit.text_x = Clamp32(x);
  fit.text_y = Clamp32(y);
  fit.ink_width = Clamp32(ink_w);
  fit.ink_height = Clamp32(ink_h);
  const int64_t ink_x = int64_t{fit.text_x} + ink.left;
  const int64_t ink_y = int64_t{fit.text_y} + ink.top;
  fit.gap_left = Clamp32(ink_x - rect.left);
  fit.gap_right = Clamp32(int64_t{rect.left} + rect.width - (ink_x + ink_w));
  fit.gap_top = Clamp32(ink_y - rect.top);
  fit.gap_bottom = Clamp32(int64_t{rect.top} + rect.height - (ink_y + ink_h));
  return fit;
}

}  // namespace talvo
