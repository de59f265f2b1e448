// Logical palettes: creation, entry copies, the gray ramp, the halftone palette
// and the plain nearest-colour search.
#include "image/palette.h"

#include <algorithm>

namespace talvo {

namespace {

constexpr size_t kMaxPaletteEntries = 256;  // a colour table indexes with one byte

// Six evenly spread levels a channel in the halftone cube.
constexpr int kCubeLevels = 6;
constexpr int kCubeStep = 51;  // 255 / (kCubeLevels - 1)
// The extra grays are k * 255 / 45 for k below 45; every ninth is a cube gray.
constexpr int kGraySteps = 45;
constexpr int kCubeGrayEvery = 9;

Palette MakeGrayRamp() {
  Palette p;
  p.entries.resize(256);
  for (int i = 0; i < 256; ++i) {
    auto v = static_cast<uint8_t>(i);
    p.entries[i] = PaletteEntry{v, v, v, 0xFF};
  }
  return p;
}

Palette MakeHalftonePalette() {
  Palette p;
  for (int r = 0; r < kCubeLevels; ++r)
    for (int g = 0; g < kCubeLevels; ++g)
      for (int b = 0; b < kCubeLevels; ++b)
        p.entries.push_back(PaletteEntry{static_cast<uint8_t>(r * kCubeStep),
                                         static_cast<uint8_t>(g * kCubeStep),
                                         static_cast<uint8_t>(b * kCubeStep), 0});
  for (int k = 1; k < kGraySteps; ++k) {
    if (k % kCubeGrayEvery == 0) continue;
    // k * 255 / 45 never lies halfway between two integers.
    auto v = static_cast<uint8_t>((k * 255 * 2 + kGraySteps) / (2 * kGraySteps));
    p.entries.push_back(PaletteEntry{v, v, v, 0});
  }
  return p;
}

}  // namespace

Palette CreatePalette(const std::vector<PaletteEntry>& entries) {
  Palette p;
  size_t n = std::min(entries.size(), kMaxPaletteEntries);
  p.entries.assign(entries.begin(), entries.begin() + static_cast<ptrdiff_t>(n));
  return p;
}

size_t GetPaletteEntries(const Palette& palette, size_t start, size_t count, PaletteEntry* out) {
  if (start >= palette.entries.size()) return 0;
  size_t n = std::min(count, palette.entries.size() - start);
  std::copy_n(palette.entries.begin() + static_cast<ptrdiff_t>(start), n, out);
  return n;
}

const Palette& GrayRamp() {
  static const Palette ramp = MakeGrayRamp();
  return ramp;
}

const Palette& HalftonePalette() {
  static const Palette halftone = MakeHalftonePalette();
  return halftone;
}

uint8_t NearestIndex(const Palette& palette, Rgb c) {
  int best = 0;
  int best_distance = -1;
  const size_t n = std::min(palette.entries.size(), kMaxPaletteEntries);
  for (size_t i = 0; i < n; ++i) {
    const PaletteEntry& e = palette.entries[i];
    int dr = e.red - c.red, dg = e.green - c.green, db = e.blue - c.blue;
    int d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = static_cast<int>(i);
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace talvo
