// Nearest-colour lookup for whole images: the same answers as NearestIndex
// (smallest squared distance, lowest index on a tie) without searching every
// entry for every pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "image/palette.h"

namespace talvo {

// Any palette: the colour cube is cut into 32 x 32 x 32 cells, and each cell
// keeps the few entries that can be nearest to some colour inside it, found
// the first time a colour of that cell is mapped.
struct NearestMap {
  std::vector<PaletteEntry> entries;  // at most 256
  std::vector<int32_t> cell_first;    // per cell: offset into candidates, -1 until built
  std::vector<uint16_t> cell_count;
  std::vector<uint8_t> candidates;  // entry indices, ascending within a cell
};

NearestMap MakeNearestMap(const Palette& palette);
// Index of the entry nearest to (r, g, b); 0 for an empty palette. Never fails.
uint8_t MapNearest(NearestMap& map, uint8_t r, uint8_t g, uint8_t b);

// The halftone palette has more structure: the nearest cube entry is the
// nearest level on each channel, and the nearest extra gray depends only on
// r + g + b. Tables for both turn the exact search into a few look-ups.
struct HalftoneTables {
  uint8_t cube_level[256];  // nearest of the six levels, 0..5
  int32_t cube_error[256];  // squared distance to that level
  int32_t square[256];      // c * c
  int32_t gray_term[766];   // 3 g^2 - 2 g s of the best extra gray for s = r + g + b
  uint8_t gray_index[766];  // its palette index
};

const HalftoneTables& GetHalftoneTables();

// Index of the halftone entry nearest to (r, g, b). Never fails.
inline uint8_t HalftoneIndex(const HalftoneTables& t, uint8_t r, uint8_t g, uint8_t b) {
  int32_t cube = t.cube_error[r] + t.cube_error[g] + t.cube_error[b];
  int sum = r + g + b;
  int32_t gray = t.square[r] + t.square[g] + t.square[b] + t.gray_term[sum];
  // On a tie the cube entry wins: every cube index is below every extra gray.
  if (gray < cube) return t.gray_index[sum];
  return static_cast<uint8_t>(t.cube_level[r] * 36 + t.cube_level[g] * 6 + t.cube_level[b]);
}

}  // namespace talvo
