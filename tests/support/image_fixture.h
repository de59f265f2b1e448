// 24-bit images built in memory for tests, pixel by pixel, and compared.
#pragma once

#include <cstddef>
#include <cstring>

#include "image/palette.h"
#include "image/raster_image.h"

namespace talvo_test {

// A 24-bit image of width x height whose pixel (x, y) is colour(x, y), an Rgb.
template <typename Colour>
talvo::RasterImage PaintedImage(int width, int height, Colour colour) {
  talvo::RasterImage image;
  image.SetPixelFormat(talvo::PixelFormat::pf24bit);
  image.SetWidth(width);
  image.SetHeight(height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const talvo::Rgb c = colour(x, y);
      row[3 * x] = c.blue;
      row[3 * x + 1] = c.green;
      row[3 * x + 2] = c.red;
    }
  }
  return image;
}

// True when the 24-bit images a and b are of one size and every pixel of a is
// the pixel of b at its place.
inline bool SamePixels(const talvo::RasterImage& a, const talvo::RasterImage& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), 3 * static_cast<size_t>(a.Width())) != 0)
      return false;
  return true;
}

}  // namespace talvo_test
