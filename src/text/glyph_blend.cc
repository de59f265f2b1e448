// Painting and blending with 64-bit coordinates, so that a text placed far
// outside the view (settings may say anything) clips instead of overflowing.
#include "text/glyph_blend.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace talvo {

namespace {

struct Span {
  int64_t begin = 0;
  int64_t end = 0;  // exclusive; begin >= end means empty
};

Span Clip(int64_t begin, int64_t end, int64_t limit) {
  return Span{std::max<int64_t>(begin, 0), std::min<int64_t>(end, limit)};
}

uint8_t* PixelAt(const PixelView& view, int64_t x, int64_t y) {
  return view.top_row + y * view.stride + x * view.bytes_per_pixel;
}

// (fore x c + back x (255 - c) + 127) / 255 without a division: exact for
// every sum up to 255 x 255.
inline uint8_t Blend(unsigned fore, unsigned back, unsigned c) {
  unsigned t = fore * c + back * (255 - c) + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

// Most coverage bytes of a glyph are 0, so those cost one test.
template <int kBytes>
void BlendRow(uint8_t* p, const uint8_t* coverage, int64_t count, Rgb color) {
  for (int64_t i = 0; i < count; ++i, p += kBytes) {
    unsigned c = coverage[i];
    if (c == 0) continue;
    p[0] = Blend(color.blue, p[0], c);
    p[1] = Blend(color.green, p[1], c);
    p[2] = Blend(color.red, p[2], c);
  }
}

// Coverage looked at a group at a time inside a plain span.
constexpr size_t kGroup = 8;

bool Uncovered(const uint8_t* coverage) {
  uint64_t group;
  std::memcpy(&group, coverage, sizeof group);
  return group == 0;
}

// One pixel looked up: four bytes for a 3-byte pixel, three for a 4-byte one.
template <int kBytes>
inline void LookUpPixel(uint8_t* p, unsigned c, const BlendTable& table) {
  std::memcpy(p, table.pixel[c], kBytes == 3 ? 4 : 3);
}

// A whole group written out in straight-line code.
template <int kBytes, size_t... K>
inline void LookUpGroup(uint8_t* p, const uint8_t* coverage, const BlendTable& table,
                        std::index_sequence<K...>) {
  (LookUpPixel<kBytes>(p + K * kBytes, coverage[K], table), ...);
}

// Inside a plain span every pixel already holds the background, which is
// what coverage 0 gives, so a group of pixels without coverage is skipped. A
// 3-byte pixel is stored as four bytes whose last, the background's blue, is
// what the next pixel of the span holds or is about to be given; the span's
// last pixel gets its three bytes alone. A 4-byte pixel's fourth byte is left
// as it is.
template <int kBytes>
void LookUpRow(uint8_t* p, const uint8_t* coverage, int64_t count, const BlendTable& table) {
  if (count <= 0) return;
  const int64_t last = count - 1;
  int64_t i = 0;
  for (; i + static_cast<int64_t>(kGroup) <= last; i += static_cast<int64_t>(kGroup)) {
    if (!Uncovered(coverage + i))
      LookUpGroup<kBytes>(p + i * kBytes, coverage + i, table, std::make_index_sequence<kGroup>());
  }
  for (; i < last; ++i) LookUpPixel<kBytes>(p + i * kBytes, coverage[i], table);
  std::memcpy(p + last * kBytes, table.pixel[coverage[last]], 3);
}

// One row of a glyph: blended where the background may be anything, looked up
// over the plain span [plain_begin, plain_end) (offsets within the row).
template <int kBytes>
void GlyphRow(uint8_t* p, const uint8_t* coverage, int64_t count, int64_t plain_begin,
              int64_t plain_end, const BlendTable& table) {
  plain_begin = std::clamp<int64_t>(plain_begin, 0, count);
  plain_end = std::clamp<int64_t>(plain_end, plain_begin, count);
  BlendRow<kBytes>(p, coverage, plain_begin, table.fore);
  LookUpRow<kBytes>(p + plain_begin * kBytes, coverage + plain_begin, plain_end - plain_begin,
                    table);
  BlendRow<kBytes>(p + plain_end * kBytes, coverage + plain_end, count - plain_end, table.fore);
}

// Bilevel glyphs are rare (embedded bitmaps of a few faces): spread each row
// into bytes and blend it like the others.
void SpreadBits(const uint8_t* bits, int64_t first, int64_t count, uint8_t* out) {
  for (int64_t i = 0; i < count; ++i) {
    int64_t bit = first + i;
    out[i] = (bits[bit >> 3] >> (7 - (bit & 7))) & 1 ? 255 : 0;
  }
}

}  // namespace

void PrepareBlendTable(BlendTable& table, Rgb fore, Rgb back) {
  if (table.ready && table.fore == fore && table.back == back) return;
  for (unsigned c = 0; c < 256; ++c) {
    table.pixel[c][0] = Blend(fore.blue, back.blue, c);
    table.pixel[c][1] = Blend(fore.green, back.green, c);
    table.pixel[c][2] = Blend(fore.red, back.red, c);
    table.pixel[c][3] = back.blue;
  }
  table.fore = fore;
  table.back = back;
  table.ready = true;
}

void FillCell(const PixelView& view, int64_t left, int64_t top, int64_t right, int64_t bottom,
              Rgb color) {
  Span xs = Clip(left, right, view.width);
  Span ys = Clip(top, bottom, view.height);
  if (xs.begin >= xs.end || ys.begin >= ys.end) return;
  uint8_t* first = PixelAt(view, xs.begin, ys.begin);
  size_t row_bytes = static_cast<size_t>(xs.end - xs.begin) * view.bytes_per_pixel;
  // A gray cell of 3-byte pixels, or a black one, is all one byte: memset,
  // the usual case of a cell painted for each character of a font sheet.
  const bool one_byte = color.blue == color.green && color.green == color.red &&
                        (view.bytes_per_pixel == 3 || color.blue == 0);
  if (one_byte) {
    // Whole rows without padding between them are one block: one memset.
    if (std::abs(view.stride) == static_cast<ptrdiff_t>(row_bytes)) {
      uint8_t* lowest = PixelAt(view, xs.begin, view.stride > 0 ? ys.begin : ys.end - 1);
      std::memset(lowest, color.blue, row_bytes * static_cast<size_t>(ys.end - ys.begin));
      return;
    }
    for (int64_t y = ys.begin; y < ys.end; ++y) {
      std::memset(PixelAt(view, xs.begin, y), color.blue, row_bytes);
    }
    return;
  }
  for (size_t i = 0; i < row_bytes; i += view.bytes_per_pixel) {
    first[i] = color.blue;
    first[i + 1] = color.green;
    first[i + 2] = color.red;
    if (view.bytes_per_pixel == 4) first[i + 3] = 0;
  }
  for (int64_t y = ys.begin + 1; y < ys.end; ++y) {
    std::memcpy(PixelAt(view, xs.begin, y), first, row_bytes);
  }
}

void BlendCoverage(const PixelView& view, const Coverage& coverage, int64_t left, int64_t top,
                   const BlendTable& table, const PlainArea& plain) {
  Span xs = Clip(left, left + coverage.width, view.width);
  Span ys = Clip(top, top + coverage.height, view.height);
  if (xs.begin >= xs.end || ys.begin >= ys.end) return;
  int64_t count = xs.end - xs.begin;
  std::vector<uint8_t> spread(coverage.one_bit ? static_cast<size_t>(count) : 0);
  for (int64_t y = ys.begin; y < ys.end; ++y) {
    const uint8_t* row = coverage.top_row + (y - top) * coverage.pitch;
    const uint8_t* bytes = row + (xs.begin - left);
    if (coverage.one_bit) {
      SpreadBits(row, xs.begin - left, count, spread.data());
      bytes = spread.data();
    }
    bool in_plain_rows = y >= plain.top && y < plain.bottom;
    int64_t plain_begin = in_plain_rows ? plain.left - xs.begin : 0;
    int64_t plain_end = in_plain_rows ? plain.right - xs.begin : 0;
    uint8_t* p = PixelAt(view, xs.begin, y);
    if (view.bytes_per_pixel == 4) {
      GlyphRow<4>(p, bytes, count, plain_begin, plain_end, table);
    } else {
      GlyphRow<3>(p, bytes, count, plain_begin, plain_end, table);
    }
  }
}

}  // namespace talvo
