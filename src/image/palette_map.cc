#include "image/palette_map.h"

#include <algorithm>

namespace talvo {

namespace {

constexpr int kCellBits = 5;                  // cells a channel: 32
constexpr int kCellSpan = 256 >> kCellBits;   // channel values a cell: 8
constexpr int kCells = 1 << (3 * kCellBits);  // 32768
constexpr int kHalftoneCubeEntries = 216;

int Square(int v) { return v * v; }

// Squared distance from v to the nearest and to the farthest value of [lo, hi].
int NearGap(int v, int lo, int hi) { return v < lo ? Square(lo - v) : v > hi ? Square(v - hi) : 0; }
int FarGap(int v, int lo, int hi) { return Square(std::max(v - lo, hi - v)); }

void BuildCell(NearestMap& map, int cell) {
  int lo[3] = {(cell >> (2 * kCellBits)) * kCellSpan, ((cell >> kCellBits) & 31) * kCellSpan,
               (cell & 31) * kCellSpan};
  const size_t n = map.entries.size();
  int near[256];
  int bound = -1;  // every colour of the cell lies within this of some entry
  for (size_t i = 0; i < n; ++i) {
    const PaletteEntry& e = map.entries[i];
    int c[3] = {e.red, e.green, e.blue};
    int far = 0;
    near[i] = 0;
    for (int k = 0; k < 3; ++k) {
      near[i] += NearGap(c[k], lo[k], lo[k] + kCellSpan - 1);
      far += FarGap(c[k], lo[k], lo[k] + kCellSpan - 1);
    }
    if (bound < 0 || far < bound) bound = far;
  }
  // Only an entry that comes within the bound somewhere in the cell can be
  // nearest (or tie for nearest) to a colour of it.
  map.cell_first[cell] = static_cast<int32_t>(map.candidates.size());
  uint16_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    if (near[i] > bound) continue;
    map.candidates.push_back(static_cast<uint8_t>(i));
    ++count;
  }
  map.cell_count[cell] = count;
}

HalftoneTables MakeHalftoneTables() {
  HalftoneTables t;
  const Palette& halftone = HalftonePalette();
  for (int c = 0; c < 256; ++c) {
    int level = (c + 25) / 51;  // c / 51 is never halfway between two levels
    t.cube_level[c] = static_cast<uint8_t>(level);
    t.cube_error[c] = Square(c - level * 51);
    t.square[c] = Square(c);
  }
  for (int s = 0; s < 766; ++s) {
    int32_t best = 0;
    int best_index = -1;
    for (size_t i = kHalftoneCubeEntries; i < halftone.entries.size(); ++i) {
      int g = halftone.entries[i].red;
      int32_t term = 3 * g * g - 2 * g * s;
      if (best_index < 0 || term < best) {
        best = term;
        best_index = static_cast<int>(i);
      }
    }
    t.gray_term[s] = best;
    t.gray_index[s] = static_cast<uint8_t>(best_index);
  }
  return t;
}

}  // namespace

NearestMap MakeNearestMap(const Palette& palette) {
  NearestMap map;
  size_t n = std::min<size_t>(palette.entries.size(), 256);
  map.entries.assign(palette.entries.begin(), palette.entries.begin() + static_cast<ptrdiff_t>(n));
  map.cell_first.assign(kCells, -1);
  map.cell_count.assign(kCells, 0);
  return map;
}

uint8_t MapNearest(NearestMap& map, uint8_t r, uint8_t g, uint8_t b) {
  if (map.entries.empty()) return 0;
  int cell = (r >> 3) << (2 * kCellBits) | (g >> 3) << kCellBits | b >> 3;
  if (map.cell_first[cell] < 0) BuildCell(map, cell);
  const uint8_t* cand = map.candidates.data() + map.cell_first[cell];
  uint8_t best = cand[0];
  int best_distance = -1;
  for (int k = 0; k < map.cell_count[cell]; ++k) {
    const PaletteEntry& e = map.entries[cand[k]];
    int d = Square(e.red - r) + Square(e.green - g) + Square(e.blue - b);
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = cand[k];
    }
  }
  return best;
}

const HalftoneTables& GetHalftoneTables() {
  static const HalftoneTables tables = MakeHalftoneTables();
  return tables;
}

}  // namespace talvo
