#include "image/resize_fill.h"

#include <algorithm>
#include <cstring>

#include "base/errors.h"

#include "image/packed_index.h"
#include "image/pixel_rows.h"

namespace talvo {

namespace {

// Whole rows of a one-byte pattern (a black, white or gray brush) without
// padding between them are one block, filled by one memset: a canvas is
// filled once a character when a font sheet is drawn. False for any other
// fill.
bool FillBlock(PixelStore& store, int left, int top, int right, int bottom,
               const uint8_t* pattern) {
  const int bytes = store.bits / 8;
  for (int k = 1; k < bytes; ++k)
    if (pattern[k] != pattern[0]) return false;
  if (left != 0 || right != store.width || store.stride != UsedRowBytes(store)) return false;
  uint8_t* lowest = RowAt(store, store.top_down ? top : bottom - 1);
  std::memset(lowest, pattern[0], store.stride * static_cast<size_t>(bottom - top));
  return true;
}

template <int kBytes>
void RepeatPixel(uint8_t* row, const uint8_t* pattern, int count) {
  for (int x = 0; x < count; ++x)
    std::memcpy(row + static_cast<size_t>(x) * kBytes, pattern, kBytes);
}

// Fills count pixels of a row of at least one whole byte a pixel with the
// pixel of pattern. A pixel of equal bytes (black, white, a gray at 24 bits:
// the usual brushes) is one memset.
void FillPixels(uint8_t* row, const uint8_t* pattern, int bytes_per_pixel, int count) {
  bool uniform = true;
  for (int k = 1; k < bytes_per_pixel; ++k) uniform = uniform && pattern[k] == pattern[0];
  if (uniform) {
    std::memset(row, pattern[0], static_cast<size_t>(count) * static_cast<size_t>(bytes_per_pixel));
    return;
  }
  switch (bytes_per_pixel) {
    case 2: RepeatPixel<2>(row, pattern, count); return;
    case 3: RepeatPixel<3>(row, pattern, count); return;
    default: RepeatPixel<4>(row, pattern, count); return;
  }
}

}  // namespace

PixelStore ResizeStore(const PixelStore& from, int width, int height, Rgb fill) {
  PixelStore to;
  CopyDescription(from, to);
  to.width = width;
  to.height = height;
  if (width <= 0 || height <= 0) return to;
  if (!AllocatePixels(to)) throw ImageTooLarge();
  int kept_w = HasPixels(from) ? std::min(width, from.width) : 0;
  int kept_h = HasPixels(from) ? std::min(height, from.height) : 0;
  for (int y = 0; y < kept_h; ++y) {
    const uint8_t* src = RowAt(from, y);
    uint8_t* dst = RowAt(to, y);
    if (to.bits >= 8) {
      std::memcpy(dst, src, static_cast<size_t>(kept_w) * static_cast<size_t>(to.bits / 8));
    } else {
      for (int x = 0; x < kept_w; ++x) PutIndex(dst, to.bits, x, IndexAt(src, to.bits, x));
    }
  }
  FillArea(to, kept_w, 0, width, kept_h, fill);
  FillArea(to, 0, kept_h, width, height, fill);
  return to;
}

void FillArea(PixelStore& store, int left, int top, int right, int bottom, Rgb color) {
  if (!HasPixels(store)) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, store.width);
  bottom = std::min(bottom, store.height);
  if (left >= right || top >= bottom) return;
  uint8_t pattern[4] = {0, 0, 0, 0};
  int index = 0;
  if (IsIndexed(store.format)) {
    index = NearestIndex(store.palette, color);
    pattern[0] = static_cast<uint8_t>(index);
  } else if (IsPlainTrueColour(store)) {
    // Straight from the colour: a canvas is filled once a character when a
    // font sheet is drawn, and building an encoder would cost more.
    pattern[0] = color.blue;
    pattern[1] = color.green;
    pattern[2] = color.red;
  } else {
    uint8_t bgrx[4] = {color.blue, color.green, color.red, 0};
    PixelEncoder encoder = MakeEncoder(store.format, store.bits, store.masks, nullptr);
    EncodeRow(encoder, bgrx, 1, pattern);
  }
  const int width = right - left;
  if (store.bits >= 8 && FillBlock(store, left, top, right, bottom, pattern)) return;
  for (int y = top; y < bottom; ++y) {
    uint8_t* row = RowAt(store, y);
    if (store.bits < 8) {
      for (int x = left; x < right; ++x) PutIndex(row, store.bits, x, index);
    } else if (y == top) {
      FillPixels(row + static_cast<size_t>(left) * (store.bits / 8), pattern, store.bits / 8,
                 width);
    } else {
      // Copying the first filled row is faster than repeating the pattern.
      size_t offset = static_cast<size_t>(left) * (store.bits / 8);
      std::memcpy(row + offset, RowAt(store, top) + offset,
                  static_cast<size_t>(width) * (store.bits / 8));
    }
  }
}

}  // namespace talvo
