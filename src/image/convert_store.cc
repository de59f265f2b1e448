#include "image/convert_store.h"

#include <cstring>
#include <vector>

#include "base/errors.h"

#include "image/packed_index.h"
#include "image/palette_map.h"
#include "image/pixel_rows.h"

namespace talvo {

namespace {

Palette MakeStandard16() {
  static const uint8_t kColors[16][3] = {
      {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
      {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
      {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  Palette p;
  for (const auto& c : kColors) p.entries.push_back(PaletteEntry{c[0], c[1], c[2], 0});
  return p;
}

Palette MakeBlackWhite() {
  Palette p;
  p.entries.push_back(PaletteEntry{0, 0, 0, 0});
  p.entries.push_back(PaletteEntry{255, 255, 255, 0});
  return p;
}

// Each index's pixel bytes for ExpandRow: blue, green, red, 0 at 32 bits; at
// 24 bits a spare byte, then blue, green, red.
struct ExpandTable {
  int bits = 24;
  uint8_t entry[256][4];
};

ExpandTable MakeExpandTable(const PixelLayout& layout, int bits) {
  ExpandTable t;
  t.bits = bits;
  for (int i = 0; i < 256; ++i) {
    t.entry[i][0] = 0;
    std::memcpy(t.entry[i] + (bits == 32 ? 0 : 1), layout.colors[i], 3);
    if (bits == 32) t.entry[i][3] = 0;
  }
  return t;
}

// Indexed 8-bit pixels to 24 or 32 bits: one look-up a pixel, with no row of
// colours in between. The last pixel goes first, so that a row can also be
// widened where it lies (a pixel is written at or after where it was read).
// A 24-bit pixel x is one 4-byte store at 3x - 1 whose spare first byte
// lands on pixel x - 1, written next; pixel 0 gets its three bytes alone.
void ExpandRow(const uint8_t* src, int width, const ExpandTable& t, uint8_t* dst) {
  if (t.bits == 32) {
    for (int x = width - 1; x >= 0; --x)
      std::memcpy(dst + 4 * static_cast<size_t>(x), t.entry[src[x]], 4);
    return;
  }
  for (int x = width - 1; x > 0; --x)
    std::memcpy(dst + 3 * static_cast<size_t>(x) - 1, t.entry[src[x]], 4);
  std::memcpy(dst, t.entry[src[0]] + 1, 3);
}

// A gray pixel's halftone index (as every pixel of a font sheet is gray):
// a table of the 256 grays skips the search of the cube and the extra grays.
struct GrayIndex {
  uint8_t of[256];
};

GrayIndex MakeGrayIndex(const HalftoneTables& tables) {
  GrayIndex gray;
  for (int v = 0; v < 256; ++v) {
    const auto c = static_cast<uint8_t>(v);
    gray.of[v] = HalftoneIndex(tables, c, c, c);
  }
  return gray;
}

// True colour pixels of 3 or 4 bytes (bytes) to halftone indices, first pixel
// first, so that a row can also be narrowed where it lies (an index is
// written at or before where its pixel was read).
void HalftoneRow(const uint8_t* p, int bytes, int width, const HalftoneTables& tables,
                 const GrayIndex& gray, uint8_t* dst) {
  for (int x = 0; x < width; ++x, p += bytes) {
    const uint8_t b = p[0], g = p[1], r = p[2];
    dst[x] = (b == g && g == r) ? gray.of[g] : HalftoneIndex(tables, r, g, b);
  }
}

// The parts of a store that its conversion to format sets, beside the pixels.
void DescribeConverted(PixelStore& store, PixelFormat format) {
  store.format = format;
  store.bits = BitsPerPixel(format);
  StandardMasks(format, store.masks);
  if (IsIndexed(format)) {
    store.has_palette = true;
    store.palette = ConversionPalette(format);
  }
  store.top_down = false;
  store.core_header = false;
  store.x_ppm = 0;
  store.y_ppm = 0;
}

// Indexed 8-bit to 24 or 32 bits in the store's own block, grown to the new
// size: rows from the last stored one back, each written at or after where
// it was (strides only grow), so nothing is overwritten before it is read.
bool WidenIndexedInPlace(PixelStore& store, PixelFormat format) {
  const int bits = BitsPerPixel(format);
  const uint64_t stride = StrideFor(static_cast<uint64_t>(store.width), bits);
  const ExpandTable table = MakeExpandTable(LayoutOf(store), bits);
  if (!ResizePixelBlock(store, stride * static_cast<uint64_t>(store.height))) return false;
  uint8_t* base = PixelBase(store);
  const size_t used = static_cast<size_t>(store.width) * static_cast<size_t>(bits / 8);
  for (size_t row = static_cast<size_t>(store.height); row-- > 0;) {
    uint8_t* dst = base + row * stride;
    std::memset(dst + used, 0, stride - used);  // padding, past what this row still holds
    ExpandRow(base + row * store.stride, store.width, table, dst);
  }
  store.stride = static_cast<size_t>(stride);
  DescribeConverted(store, format);
  return true;
}

// 24 or 32 bits to the halftone palette in the store's own block: rows from
// the first stored one on, each written at or before where it was; the block
// is then shrunk to the new size.
void NarrowToHalftoneInPlace(PixelStore& store) {
  const HalftoneTables& tables = GetHalftoneTables();
  const GrayIndex gray = MakeGrayIndex(tables);
  const size_t stride = static_cast<size_t>(StrideFor(static_cast<uint64_t>(store.width), 8));
  const size_t used = static_cast<size_t>(store.width);
  uint8_t* base = PixelBase(store);
  for (size_t row = 0; row < static_cast<size_t>(store.height); ++row) {
    uint8_t* dst = base + row * stride;
    HalftoneRow(base + row * store.stride, store.bits / 8, store.width, tables, gray, dst);
    std::memset(dst + used, 0, stride - used);
  }
  store.stride = stride;
  // A shrink that fails keeps the larger block.
  ResizePixelBlock(store, stride * static_cast<uint64_t>(store.height));
  DescribeConverted(store, PixelFormat::pf8bit);
}

}  // namespace

const Palette& ConversionPalette(PixelFormat format) {
  static const Palette black_white = MakeBlackWhite();
  static const Palette standard16 = MakeStandard16();
  if (format == PixelFormat::pf1bit) return black_white;
  if (format == PixelFormat::pf4bit) return standard16;
  return HalftonePalette();
}

PixelStore ConvertStore(const PixelStore& from, PixelFormat format) {
  PixelStore to;
  to.width = from.width;
  to.height = from.height;
  to.has_palette = from.has_palette;
  to.palette = from.palette;
  DescribeConverted(to, format);
  if (!HasPixels(from)) return to;
  if (!AllocatePixels(to)) throw ImageTooLarge();

  PixelLayout layout = LayoutOf(from);
  if (from.bits == 8 && (to.bits == 24 || to.bits == 32)) {
    const ExpandTable table = MakeExpandTable(layout, to.bits);
    for (int y = 0; y < from.height; ++y)
      ExpandRow(RowAt(from, y), from.width, table, RowAt(to, y));
    return to;
  }
  PixelEncoder encoder = MakeEncoder(format, to.bits, to.masks, &to.palette);
  if (IsPlainTrueColour(from) && to.bits == 8) {
    const GrayIndex gray =
        MakeGrayIndex(*encoder.halftone);  // the 8-bit palette is the halftone one
    for (int y = 0; y < from.height; ++y)
      HalftoneRow(RowAt(from, y), from.bits / 8, from.width, *encoder.halftone, gray, RowAt(to, y));
    return to;
  }
  if (IsIndexed(from.format) && IsIndexed(format)) {
    uint8_t map[256];
    for (int i = 0; i < 256; ++i) map[i] = EncodeIndex(encoder, layout.colors[i]);
    for (int y = 0; y < from.height; ++y) {
      const uint8_t* src = RowAt(from, y);
      uint8_t* dst = RowAt(to, y);
      for (int x = 0; x < from.width; ++x)
        PutIndex(dst, to.bits, x, map[IndexAt(src, from.bits, x)]);
    }
    return to;
  }
  std::vector<uint8_t> line(static_cast<size_t>(from.width) * 4);
  for (int y = 0; y < from.height; ++y) {
    DecodeRow(layout, RowAt(from, y), 0, from.width, line.data());
    EncodeRow(encoder, line.data(), from.width, RowAt(to, y));
  }
  return to;
}

bool ConvertInPlace(PixelStore& store, PixelFormat format) {
  // A top-down store's rows turn over in conversion: not in place.
  if (!HasPixels(store) || store.top_down) return false;
  const int bits = BitsPerPixel(format);
  if (store.bits == 8 && (bits == 24 || bits == 32)) return WidenIndexedInPlace(store, format);
  if (IsPlainTrueColour(store) && bits == 8) {
    NarrowToHalftoneInPlace(store);
    return true;
  }
  return false;
}

}  // namespace talvo
