// A window onto pixels that belong to someone else: a raster image's rows or a
// caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvo {

// Pixels in blue, green, red order, 3 or 4 bytes each (the fourth byte of a
// painted cell is set to 0 and left alone under a glyph).
struct PixelView {
  uint8_t* top_row = nullptr;  // first byte of row 0, the top row
  ptrdiff_t stride = 0;        // bytes from a row to the one below; negative when stored bottom-up
  int width = 0;
  int height = 0;
  int bytes_per_pixel = 3;
};

}  // namespace talvo
