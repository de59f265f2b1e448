// Pixel buffers for the font tests: a canvas with a guard band, the box of its
// ink, and a face opened and drawn the way the sheet builder does.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "image/pixel_view.h"

#include "text/font.h"

namespace talvo {
namespace font_test {

inline const std::string kOne = "\xD2\xBB";     // U+4E00, one horizontal stroke (GB2312)
inline const std::string kStroke = "\xD8\xAD";  // U+4E28, one vertical stroke (GB2312)
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// A pixel buffer with a guard band around the part the view shows, so that a
// write outside the view is seen.
struct Canvas {
  int width = 0;
  int height = 0;
  int bpp = 3;
  int guard = 0;
  std::vector<uint8_t> bytes;
  ptrdiff_t FullStride() const { return static_cast<ptrdiff_t>(width + 2 * guard) * bpp; }
  PixelView View(bool bottom_up = false) {
    PixelView view;
    view.width = width;
    view.height = height;
    view.bytes_per_pixel = bpp;
    view.stride = bottom_up ? -FullStride() : FullStride();
    int top_row = bottom_up ? guard + height - 1 : guard;
    view.top_row = bytes.data() + top_row * FullStride() + guard * bpp;
    return view;
  }
  const uint8_t* At(int x, int y) const {
    return bytes.data() + (y + guard) * FullStride() + (x + guard) * bpp;
  }
};

inline Canvas MakeCanvas(int width, int height, uint8_t fill, int bpp = 3, int guard = 0) {
  Canvas c;
  c.width = width;
  c.height = height;
  c.bpp = bpp;
  c.guard = guard;
  c.bytes.assign(static_cast<size_t>((width + 2 * guard) * (height + 2 * guard) * bpp), fill);
  return c;
}

// The box around the pixels whose green channel is above the threshold.
struct Ink {
  int left = INT_MAX;
  int top = INT_MAX;
  int right = -1;  // inclusive
  int bottom = -1;
  int count = 0;
  int Width() const { return count ? right - left + 1 : 0; }
  int Height() const { return count ? bottom - top + 1 : 0; }
};

inline Ink InkOf(const Canvas& c, int threshold = 127) {
  Ink ink;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      if (c.At(x, y)[1] <= threshold) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ++ink.count;
    }
  }
  return ink;
}

// Opens a face as the sheet builder does; code_pages: the run's, which the
// DEFAULT and OEM character sets read in.
inline FontPtr Open(const std::string& name, int charset, bool bold = false, Rgb color = kWhite,
                    const SystemCodePages& code_pages = SystemCodePages()) {
  FontRequest request;
  request.code_pages = code_pages;
  request.name = name;
  request.charset = charset;
  request.bold = bold;
  request.color = color;
  return OpenFont(request);
}

// Renders bytes white on black, as the sheet builder does, at (x, y).
inline Canvas Render(Font& font, const std::string& bytes, int width, int height, int x = 0,
                     int y = 0) {
  Canvas c = MakeCanvas(width, height, 0);
  DrawText(c.View(), font, kBlack, x, y, bytes);
  return c;
}

}  // namespace font_test
}  // namespace talvo
