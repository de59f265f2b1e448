#include "image/remap_palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/packed_index.h"
#include "image/pixel_rows.h"

namespace talvo {

namespace {

// Every index of an 8-bit row through map. Eight are looked up before any is
// stored, so the look-ups need not wait for the stores before them.
void MapRow(uint8_t* row, int width, const uint8_t map[256]) {
  constexpr int kRun = 8;
  int x = 0;
  for (; x + kRun <= width; x += kRun) {
    uint8_t mapped[kRun];
    for (int k = 0; k < kRun; ++k) mapped[k] = map[row[x + k]];
    std::memcpy(row + x, mapped, kRun);
  }
  for (; x < width; ++x) row[x] = map[row[x]];
}

}  // namespace

void RemapToPalette(PixelStore& store, const Palette& palette) {
  if (!IsIndexed(store.format)) {
    store.palette = CreatePalette(palette.entries);
    store.has_palette = true;
    return;
  }
  // An index can only address the first 2^bits entries of a table.
  std::vector<PaletteEntry> entries = palette.entries;
  entries.resize(std::min<size_t>(entries.size(), size_t{1} << store.bits));
  Palette table = CreatePalette(entries);
  PixelLayout layout = LayoutOf(store);
  uint8_t map[256];
  for (int i = 0; i < 256; ++i) {
    const uint8_t* c = layout.colors[i];
    map[i] = NearestIndex(table, Rgb{c[2], c[1], c[0]});
  }
  store.palette = table;
  store.has_palette = true;
  if (!HasPixels(store)) return;
  // Local copies: a byte written to a row may, for all the compiler knows,
  // change the store's own fields.
  const int width = store.width, bits = store.bits;
  for (int y = 0; y < store.height; ++y) {
    uint8_t* row = RowAt(store, y);
    if (bits == 8) {
      MapRow(row, width, map);
    } else {
      for (int x = 0; x < width; ++x) PutIndex(row, bits, x, map[IndexAt(row, bits, x)]);
    }
  }
}

}  // namespace talvo
