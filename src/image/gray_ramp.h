// A font sheet is saved as 8 bits over the gray ramp: its pixels, drawn in 24
// bits, go to the halftone palette's nearest entries, which then move to the
// gray ramp's nearest. That route is kept exactly, without a 24-bit copy of
// the sheet: the whole sheet is mapped once, an 8-bit sheet by one look-up a
// pixel in its own memory, and each cell drawn afterwards is mapped as it is
// put on the sheet. Every pixel then ends as the route would have left it.
#pragma once

#include <cstdint>

#include "image/palette_map.h"
#include "image/pixel_store.h"
#include "image/raster_image.h"

namespace talvo {

// The gray ramp's index of a 24-bit colour by the route above.
struct GrayRampCoder {
  const HalftoneTables* halftone = nullptr;
  uint8_t of_gray[256] = {};      // a gray (r = g = b) of each level
  uint8_t of_halftone[256] = {};  // each halftone index
};

const GrayRampCoder& GetGrayRampCoder();

inline uint8_t GrayRampIndex(const GrayRampCoder& coder, uint8_t r, uint8_t g, uint8_t b) {
  if (r == g && g == b) return coder.of_gray[g];
  return coder.of_halftone[HalftoneIndex(*coder.halftone, r, g, b)];
}

// An 8-bit indexed store, stored bottom-up, taken along the route in its own
// memory: the same store as SetPixelFormat(pf24bit), SetPixelFormat(pf8bit)
// and SetPalette(&GrayRamp()) leave. False, the store unchanged, for any
// other store (the route itself then does the work). Never fails otherwise.
bool GrayRampInPlace(PixelStore& store);

// Puts the pixels of cell (24- or 32-bit) on sheet (an 8-bit image over the
// gray ramp) with their top-left corner at (x, y), each as the route maps
// it; what lies outside the sheet is left off. Does nothing when the formats
// are not those. Never fails.
void PutGrayRampCell(const GrayRampCoder& coder, const RasterImage& cell, RasterImage& sheet, int x,
                     int y);

}  // namespace talvo
