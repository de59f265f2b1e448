// Logical palettes: the gray ramp, the halftone palette, and nearest-colour
// mapping (smallest squared RGB distance, lowest index on a tie).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvo {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

inline bool operator==(Rgb a, Rgb b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// One entry of a logical palette: red, green, blue and a flag byte.
struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
};

// A logical palette (version 0x300), at most 256 entries.
struct Palette {
  uint16_t version = 0x300;
  std::vector<PaletteEntry> entries;
};

// Builds a palette from its entries; more than 256 are cut to 256.
Palette CreatePalette(const std::vector<PaletteEntry>& entries);

// Copies up to count entries from index start into out and returns how many
// were copied; the rest of out is left untouched (0 when start is past the end).
size_t GetPaletteEntries(const Palette& palette, size_t start, size_t count, PaletteEntry* out);

// Entry i is red i, green i, blue i, flag byte 0xFF.
const Palette& GrayRamp();

// The 6x6x6 cube (levels 0, 51, ..., 255, red slowest) then the 40 extra grays.
const Palette& HalftonePalette();

// Index of the entry nearest to c; 0 for an empty palette.
uint8_t NearestIndex(const Palette& palette, Rgb c);

}  // namespace talvo
