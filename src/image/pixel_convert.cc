// Conversion rules (SetPixelFormat):
// - To 24 or 32 bits (and the device format) every pixel keeps its exact
//   colour: an indexed pixel takes its palette entry (black for an index past
//   the table), a bit-field pixel its channels scaled to 0..255 with rounding;
//   the fourth byte is 0. A palette the image had stays attached.
// - To 8 bits the palette becomes the halftone palette and every pixel the
//   index of its nearest entry, without dithering.
// - To 4 bits the palette becomes the 16 standard colours (black, maroon,
//   green, olive, navy, purple, teal, silver, gray, red, lime, yellow, blue,
//   fuchsia, aqua, white), to 1 bit black and white; every pixel takes the
//   nearest of them.
// - To 15 or 16 bits each channel is reduced to the nearest of 32 levels (64
//   for green at 16 bits), so that converting back gives the nearest colour
//   that the depth can show.
// Nearest always means the smallest squared distance, the lowest index on a tie.
#include "image/pixel_convert.h"

#include <algorithm>
#include <cstring>

#include "base/bits.h"
#include "base/errors.h"

#include "image/packed_index.h"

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

// v of 0..max scaled to 0..255, rounded to nearest (halves up).
uint8_t ScaleUp(uint64_t v, uint64_t max) {
  return max == 0 ? 0 : static_cast<uint8_t>((v * 510 + max) / (2 * max));
}

ChannelField MakeField(uint32_t mask) {
  // Fields wider than this decode with arithmetic instead of a table.
  constexpr uint32_t kMaxTableField = 0xFFFF;
  ChannelField f;
  f.mask = mask;
  f.shift = LowestSetBit(mask);
  f.max = mask >> f.shift;
  if (f.max <= kMaxTableField) {
    f.expand.resize(size_t{f.max} + 1);
    for (uint32_t v = 0; v <= f.max; ++v) f.expand[v] = ScaleUp(v, f.max);
  }
  return f;
}

inline uint8_t FieldColor(const ChannelField& f, uint32_t pixel) {
  uint32_t v = (pixel & f.mask) >> f.shift;
  return f.expand.empty() ? ScaleUp(v, f.max) : f.expand[v];
}

inline void PutColor(uint8_t* out, uint8_t b, uint8_t g, uint8_t r) {
  out[0] = b;
  out[1] = g;
  out[2] = r;
  out[3] = 0;
}

inline uint8_t EncodeIndex(PixelEncoder& e, const uint8_t* bgrx) {
  if (e.halftone != nullptr) return HalftoneIndex(*e.halftone, bgrx[2], bgrx[1], bgrx[0]);
  return MapNearest(e.nearest, bgrx[2], bgrx[1], bgrx[0]);
}

void EncodePacked(PixelEncoder& e, const uint8_t* bgrx, int count, uint8_t* row) {
  const int per_byte = 8 / e.bits;
  for (int x = 0; x < count; x += per_byte) {
    int byte = 0;
    for (int k = 0; k < per_byte; ++k) {
      byte <<= e.bits;
      if (x + k < count) byte |= EncodeIndex(e, bgrx + 4 * (x + k));
    }
    row[x / per_byte] = static_cast<uint8_t>(byte);
  }
}

bool SamePalette(const Palette* a, const Palette& b) {
  if (a == nullptr || a->entries.size() != b.entries.size()) return false;
  for (size_t i = 0; i < b.entries.size(); ++i) {
    const PaletteEntry& x = a->entries[i];
    const PaletteEntry& y = b.entries[i];
    if (x.red != y.red || x.green != y.green || x.blue != y.blue) return false;
  }
  return true;
}

// Whole rows of a one-byte pattern (a black, white or gray brush) without
// padding between them are one block, filled by one memset: a canvas is
// filled once a character when a font sheet is drawn. False for any other
// fill.
bool FillBlock(PixelStore& store, int left, int top, int right, int bottom,
               const uint8_t* pattern) {
  const int bytes = store.bits / 8;
  for (int k = 1; k < bytes; ++k)
    if (pattern[k] != pattern[0]) return false;
  if (left != 0 || right != store.width || store.stride != UsedRowBytes(store)) return false;
  uint8_t* lowest = RowAt(store, store.top_down ? top : bottom - 1);
  std::memset(lowest, pattern[0], store.stride * static_cast<size_t>(bottom - top));
  return true;
}

template <int kBytes>
void RepeatPixel(uint8_t* row, const uint8_t* pattern, int count) {
  for (int x = 0; x < count; ++x)
    std::memcpy(row + static_cast<size_t>(x) * kBytes, pattern, kBytes);
}

// Fills count pixels of a row of at least one whole byte a pixel with the
// pixel of pattern. A pixel of equal bytes (black, white, a gray at 24 bits:
// the usual brushes) is one memset.
void FillPixels(uint8_t* row, const uint8_t* pattern, int bytes_per_pixel, int count) {
  bool uniform = true;
  for (int k = 1; k < bytes_per_pixel; ++k) uniform = uniform && pattern[k] == pattern[0];
  if (uniform) {
    std::memset(row, pattern[0], static_cast<size_t>(count) * static_cast<size_t>(bytes_per_pixel));
    return;
  }
  switch (bytes_per_pixel) {
    case 2: RepeatPixel<2>(row, pattern, count); return;
    case 3: RepeatPixel<3>(row, pattern, count); return;
    default: RepeatPixel<4>(row, pattern, count); return;
  }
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

bool IsPlainTrueColour(const PixelStore& store) {
  return store.bits == 24 || (store.bits == 32 && store.format != PixelFormat::pfCustom);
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

void StandardMasks(PixelFormat format, uint32_t masks[3]) {
  masks[0] = masks[1] = masks[2] = 0;
  if (format == PixelFormat::pf15bit) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else if (format == PixelFormat::pf16bit) {
    masks[0] = 0xF800;
    masks[1] = 0x07E0;
    masks[2] = 0x001F;
  }
}

const Palette& ConversionPalette(PixelFormat format) {
  static const Palette black_white = MakeBlackWhite();
  static const Palette standard16 = MakeStandard16();
  if (format == PixelFormat::pf1bit) return black_white;
  if (format == PixelFormat::pf4bit) return standard16;
  return HalftonePalette();
}

PixelLayout MakeLayout(PixelFormat format, int bits, const uint32_t masks[3],
                       const Palette* palette) {
  PixelLayout layout;
  layout.format = format;
  layout.bits = bits;
  if (palette != nullptr) {
    size_t n = std::min<size_t>(palette->entries.size(), 256);
    for (size_t i = 0; i < n; ++i) {
      const PaletteEntry& e = palette->entries[i];
      PutColor(layout.colors[i], e.blue, e.green, e.red);
    }
  }
  if (bits == 16 || format == PixelFormat::pfCustom)
    for (int c = 0; c < 3; ++c) layout.fields[c] = MakeField(masks[c]);
  return layout;
}

PixelLayout LayoutOf(const PixelStore& store) {
  return MakeLayout(store.format, store.bits, store.masks,
                    store.has_palette ? &store.palette : nullptr);
}

void DecodeRow(const PixelLayout& layout, const uint8_t* row, int x0, int count, uint8_t* out) {
  switch (layout.bits) {
    case 1:
    case 4:
      for (int i = 0; i < count; ++i)
        std::memcpy(out + 4 * i, layout.colors[IndexAt(row, layout.bits, x0 + i)], 4);
      return;
    case 8: {
      const uint8_t* p = row + x0;
      for (int i = 0; i < count; ++i) std::memcpy(out + 4 * i, layout.colors[p[i]], 4);
      return;
    }
    case 16: {
      const uint8_t* p = row + 2 * static_cast<size_t>(x0);
      for (int i = 0; i < count; ++i, p += 2) {
        uint32_t v = p[0] | p[1] << 8;
        PutColor(out + 4 * i, FieldColor(layout.fields[2], v), FieldColor(layout.fields[1], v),
                 FieldColor(layout.fields[0], v));
      }
      return;
    }
    case 24: {
      const uint8_t* p = row + 3 * static_cast<size_t>(x0);
      for (int i = 0; i < count; ++i, p += 3) PutColor(out + 4 * i, p[0], p[1], p[2]);
      return;
    }
    default: {
      const uint8_t* p = row + 4 * static_cast<size_t>(x0);
      if (layout.format != PixelFormat::pfCustom) {
        for (int i = 0; i < count; ++i, p += 4) PutColor(out + 4 * i, p[0], p[1], p[2]);
        return;
      }
      for (int i = 0; i < count; ++i, p += 4) {
        uint32_t v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        PutColor(out + 4 * i, FieldColor(layout.fields[2], v), FieldColor(layout.fields[1], v),
                 FieldColor(layout.fields[0], v));
      }
    }
  }
}

PixelEncoder MakeEncoder(PixelFormat format, int bits, const uint32_t masks[3],
                         const Palette* palette) {
  PixelEncoder e;
  e.format = format;
  e.bits = bits;
  if (IsIndexed(format)) {
    if (SamePalette(palette, HalftonePalette())) e.halftone = &GetHalftoneTables();
    else e.nearest = MakeNearestMap(palette != nullptr ? *palette : Palette());
  } else if (bits == 16 || format == PixelFormat::pfCustom) {
    for (int c = 0; c < 3; ++c) {
      int shift = LowestSetBit(masks[c]);
      uint64_t max = masks[c] >> shift;
      for (int v = 0; v < 256; ++v)
        e.reduce[c][v] = static_cast<uint32_t>((static_cast<uint64_t>(v) * max * 2 + 255) / 510)
                         << shift;
    }
  }
  return e;
}

void EncodeRow(PixelEncoder& e, const uint8_t* bgrx, int count, uint8_t* row) {
  switch (e.bits) {
    case 1:
    case 4: EncodePacked(e, bgrx, count, row); return;
    case 8:
      for (int i = 0; i < count; ++i) row[i] = EncodeIndex(e, bgrx + 4 * i);
      return;
    case 16:
      for (int i = 0; i < count; ++i, bgrx += 4) {
        uint32_t v = e.reduce[0][bgrx[2]] | e.reduce[1][bgrx[1]] | e.reduce[2][bgrx[0]];
        row[2 * i] = static_cast<uint8_t>(v);
        row[2 * i + 1] = static_cast<uint8_t>(v >> 8);
      }
      return;
    case 24:
      for (int i = 0; i < count; ++i, bgrx += 4, row += 3) {
        row[0] = bgrx[0];
        row[1] = bgrx[1];
        row[2] = bgrx[2];
      }
      return;
    default:
      if (e.format != PixelFormat::pfCustom) {
        for (int i = 0; i < count; ++i, bgrx += 4, row += 4) {
          row[0] = bgrx[0];
          row[1] = bgrx[1];
          row[2] = bgrx[2];
          row[3] = 0;
        }
        return;
      }
      for (int i = 0; i < count; ++i, bgrx += 4, row += 4) {
        uint32_t v = e.reduce[0][bgrx[2]] | e.reduce[1][bgrx[1]] | e.reduce[2][bgrx[0]];
        for (int k = 0; k < 4; ++k) row[k] = static_cast<uint8_t>(v >> (8 * k));
      }
  }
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

PixelStore ResizeStore(const PixelStore& from, int width, int height, Rgb fill) {
  PixelStore to;
  CopyDescription(from, to);
  to.width = width;
  to.height = height;
  if (width <= 0 || height <= 0) return to;
  if (!AllocatePixels(to)) throw ImageTooLarge();
  int kept_w = HasPixels(from) ? std::min(width, from.width) : 0;
  int kept_h = HasPixels(from) ? std::min(height, from.height) : 0;
  for (int y = 0; y < kept_h; ++y) {
    const uint8_t* src = RowAt(from, y);
    uint8_t* dst = RowAt(to, y);
    if (to.bits >= 8) {
      std::memcpy(dst, src, static_cast<size_t>(kept_w) * static_cast<size_t>(to.bits / 8));
    } else {
      for (int x = 0; x < kept_w; ++x) PutIndex(dst, to.bits, x, IndexAt(src, to.bits, x));
    }
  }
  FillArea(to, kept_w, 0, width, kept_h, fill);
  FillArea(to, 0, kept_h, width, height, fill);
  return to;
}

void FillArea(PixelStore& store, int left, int top, int right, int bottom, Rgb color) {
  if (!HasPixels(store)) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, store.width);
  bottom = std::min(bottom, store.height);
  if (left >= right || top >= bottom) return;
  uint8_t pattern[4] = {0, 0, 0, 0};
  int index = 0;
  if (IsIndexed(store.format)) {
    index = NearestIndex(store.palette, color);
    pattern[0] = static_cast<uint8_t>(index);
  } else if (IsPlainTrueColour(store)) {
    // Straight from the colour: a canvas is filled once a character when a
    // font sheet is drawn, and building an encoder would cost more.
    pattern[0] = color.blue;
    pattern[1] = color.green;
    pattern[2] = color.red;
  } else {
    uint8_t bgrx[4] = {color.blue, color.green, color.red, 0};
    PixelEncoder encoder = MakeEncoder(store.format, store.bits, store.masks, nullptr);
    EncodeRow(encoder, bgrx, 1, pattern);
  }
  const int width = right - left;
  if (store.bits >= 8 && FillBlock(store, left, top, right, bottom, pattern)) return;
  for (int y = top; y < bottom; ++y) {
    uint8_t* row = RowAt(store, y);
    if (store.bits < 8) {
      for (int x = left; x < right; ++x) PutIndex(row, store.bits, x, index);
    } else if (y == top) {
      FillPixels(row + static_cast<size_t>(left) * (store.bits / 8), pattern, store.bits / 8,
                 width);
    } else {
      // Copying the first filled row is faster than repeating the pattern.
      size_t offset = static_cast<size_t>(left) * (store.bits / 8);
      std::memcpy(row + offset, RowAt(store, top) + offset,
                  static_cast<size_t>(width) * (store.bits / 8));
    }
  }
}

Rgb ColorAt(const PixelStore& store, int x, int y) {
  const uint8_t* row = RowAt(store, y);
  if (IsIndexed(store.format)) {
    size_t i = static_cast<size_t>(IndexAt(row, store.bits, x));
    if (i >= store.palette.entries.size()) return Rgb{};
    const PaletteEntry& e = store.palette.entries[i];
    return Rgb{e.red, e.green, e.blue};
  }
  if (store.bits == 24 || (store.bits == 32 && store.format != PixelFormat::pfCustom)) {
    const uint8_t* p = row + static_cast<size_t>(x) * (store.bits / 8);
    return Rgb{p[2], p[1], p[0]};
  }
  const uint8_t* p = row + static_cast<size_t>(x) * (store.bits / 8);
  uint32_t v = p[0] | p[1] << 8;
  if (store.bits == 32) v |= static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  uint8_t c[3];
  for (int k = 0; k < 3; ++k) {
    int shift = LowestSetBit(store.masks[k]);
    uint32_t max = store.masks[k] >> shift;
    c[k] = ScaleUp((v & store.masks[k]) >> shift, max);
  }
  return Rgb{c[0], c[1], c[2]};
}

}  // namespace talvo
