/*
 * Maps font-sheet pixels straight to gray-ramp indices along the 24-bit, halftone, gray-ramp
 * route. The coder is built once: of_halftone gives each halftone index its nearest ramp entry,
 * and of_gray gives a pure gray's index directly, so GrayRampIndex needs at most one halftone
 * look-up. GrayRampInPlace remaps a whole 8-bit sheet through a 256-entry table; PutGrayRampCell
 * maps each drawn cell as it is placed.
 */
#include "image/gray_ramp.h"

#include <algorithm>
#include <cstring>

#include "image/convert_store.h"
#include "image/pixel_rows.h"

namespace talvo {

namespace {

// The gray ramp cut to what an 8-bit index reaches, as it is given to an
// 8-bit image.
Palette RampTable() {
  std::vector<PaletteEntry> entries = GrayRamp().entries;
  entries.resize(std::min<size_t>(entries.size(), 256));
  return CreatePalette(entries);
}

GrayRampCoder MakeGrayRampCoder() {
  GrayRampCoder coder;
  coder.halftone = &GetHalftoneTables();
  const uint32_t no_masks[3] = {0, 0, 0};
  const Palette& halftone = ConversionPalette(PixelFormat::pf8bit);
  const PixelLayout layout = MakeLayout(PixelFormat::pf8bit, 8, no_masks, &halftone);
  const Palette ramp = RampTable();
  for (int i = 0; i < 256; ++i) {
    // Layout colours are stored blue, green, red, so c[2] is red.
    const uint8_t* c = layout.colors[i];
    coder.of_halftone[i] = NearestIndex(ramp, Rgb{c[2], c[1], c[0]});
  }
  for (int v = 0; v < 256; ++v) {
    const auto level = static_cast<uint8_t>(v);
    coder.of_gray[v] = coder.of_halftone[HalftoneIndex(*coder.halftone, level, level, level)];
  }
  return coder;
}

}  // namespace

const GrayRampCoder& GetGrayRampCoder() {
  static const GrayRampCoder coder = MakeGrayRampCoder();
  return coder;
}

bool GrayRampInPlace(PixelStore& store) {
  // Only a store already at the standard 8-bit stride keeps its rows where the route would put
  // them.
  if (store.format != PixelFormat::pf8bit || store.bits != 8 || store.top_down ||
      !HasPixels(store) || store.stride != StrideFor(static_cast<uint64_t>(store.width), 8))
    return false;
  const GrayRampCoder& coder = GetGrayRampCoder();
  const PixelLayout layout = LayoutOf(store);
  uint8_t map[256];
  // Each palette index is mapped once, so each pixel costs a single look-up.
  for (int i = 0; i < 256; ++i) {
    const uint8_t* c = layout.colors[i];
    map[i] = GrayRampIndex(coder, c[2], c[1], c[0]);
  }
  const size_t used = static_cast<size_t>(store.width);
  for (int y = 0; y < store.height; ++y) {
    uint8_t* row = PixelBase(store) + static_cast<size_t>(y) * store.stride;
    for (size_t x = 0; x < used; ++x) row[x] = map[row[x]];
    // Padding is zeroed, as the in-place narrowing also leaves it.
    std::memset(row + used, 0, store.stride - used);
  }
  StandardMasks(PixelFormat::pf8bit, store.masks);
  store.has_palette = true;
  store.palette = RampTable();
  store.core_header = false;
  store.x_ppm = 0;
  store.y_ppm = 0;
  return true;
}

void PutGrayRampCell(const GrayRampCoder& coder, const RasterImage& cell, RasterImage& sheet, int x,
                     int y) {
  const int bytes = cell.BitsPerPixel() / 8;
  if ((bytes != 3 && bytes != 4) || cell.Format() == PixelFormat::pfCustom ||
      sheet.Format() != PixelFormat::pf8bit || cell.ScanLine(0) == nullptr ||
      sheet.ScanLine(0) == nullptr)
    return;
  // The cell is clipped to the sheet; 64-bit sums avoid overflow. For example, x = -3, a 10-wide
  // cell and a 5-wide sheet give left 0 and right 5, reading from cell column 3.
  const int left = std::max(x, 0);
  const int right = std::min<int64_t>(int64_t{x} + cell.Width(), sheet.Width());
  const int top = std::max(y, 0);
  const int bottom = std::min<int64_t>(int64_t{y} + cell.Height(), sheet.Height());
  for (int row = top; row < bottom; ++row) {
    const uint8_t* from = cell.ScanLine(row - y) + static_cast<ptrdiff_t>(left - x) * bytes;
    uint8_t* to = sheet.ScanLine(row);
    for (int at = left; at < right; ++at, from += bytes)
      to[at] = GrayRampIndex(coder, from[2], from[1], from[0]);
  }
}

}  // namespace talvo
