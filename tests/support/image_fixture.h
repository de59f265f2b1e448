// 24-bit images built in memory for tests, pixel by pixel.
#pragma once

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

}  // namespace talvo_test
