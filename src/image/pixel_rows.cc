/*
 * Converts pixels of every format to and from a row of four-byte colours (blue, green, red, 0). A
 * PixelLayout built once by MakeLayout or LayoutOf drives DecodeRow over whole rows, and a
 * PixelEncoder from MakeEncoder drives EncodeRow the same way, so a conversion decodes a source
 * row and encodes it into the target. Bit fields read through per-channel expansion tables and
 * write through per-channel reduction tables, both rounding to nearest. ColorAt reads one pixel
 * without building a layout.
 */
#include "image/pixel_rows.h"

#include <algorithm>
#include <cstring>

#include "base/bits.h"

#include "image/packed_index.h"

namespace talvo {

namespace {

// v of 0..max scaled to 0..255, rounded to nearest (halves up).
uint8_t ScaleUp(uint64_t v, uint64_t max) {
  // Computes round(v × 255 / max) in integers: doubling both sides lets adding max round halves
  // up. For a 5-bit field, v 15 gives (7650 + 31) / 62 = 123 and v 31 gives 255. A zero max reads
  // as 0, and 64-bit arithmetic keeps v × 510 from overflowing for 32-bit fields.
  return max == 0 ? 0 : static_cast<uint8_t>((v * 510 + max) / (2 * max));
}

ChannelField MakeField(uint32_t mask) {
  // Fields wider than this decode with arithmetic instead of a table.
  constexpr uint32_t kMaxTableField = 0xFFFF;
  ChannelField f;
  f.mask = mask;
  f.shift = LowestSetBit(mask);
  f.max = mask >> f.shift;
  // Fields up to 16 bits get a table of max + 1 entries, e.g. 64 for the 5-6-5 green mask 0x07E0
  // (shift 5, max 63); a masked, shifted value never exceeds max, so lookups stay in range.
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

void EncodePacked(PixelEncoder& e, const uint8_t* bgrx, int count, uint8_t* row) {
  // 8 pixels a byte at 1 bit, 2 at 4 bits, the first pixel in the high bits. Past count the shift
  // still runs, so a 4-bit row of 3 pixels ends with the third index << 4 and a low nibble of 0.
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
  // Only the size and the red, green and blue of each entry count; a null palette never matches.
  if (a == nullptr || a->entries.size() != b.entries.size()) return false;
  for (size_t i = 0; i < b.entries.size(); ++i) {
    const PaletteEntry& x = a->entries[i];
    const PaletteEntry& y = b.entries[i];
    if (x.red != y.red || x.green != y.green || x.blue != y.blue) return false;
  }
  return true;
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

PixelLayout MakeLayout(PixelFormat format, int bits, const uint32_t masks[3],
                       const Palette* palette) {
  PixelLayout layout;
  layout.format = format;
  layout.bits = bits;
  // Entries past 256 are dropped; colors starts zeroed, so indices beyond the palette, or every
  // index when palette is null, read black.
  if (palette != nullptr) {
    size_t n = std::min<size_t>(palette->entries.size(), 256);
    for (size_t i = 0; i < n; ++i) {
      const PaletteEntry& e = palette->entries[i];
      PutColor(layout.colors[i], e.blue, e.green, e.red);
    }
  }
  // Fields are built only for 16-bit depths and pfCustom; for other formats masks is not read.
  if (bits == 16 || format == PixelFormat::pfCustom)
    for (int c = 0; c < 3; ++c) layout.fields[c] = MakeField(masks[c]);
  return layout;
}

PixelLayout LayoutOf(const PixelStore& store) {
  // The palette is passed only when has_palette is set, so a store without one decodes every index
  // as black.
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
      // pfDevice and pf32bit take blue, green, red from the first three bytes and ignore the
      // fourth.
      if (layout.format != PixelFormat::pfCustom) {
        for (int i = 0; i < count; ++i, p += 4) PutColor(out + 4 * i, p[0], p[1], p[2]);
        return;
      }
      for (int i = 0; i < count; ++i, p += 4) {
        // The fourth byte is widened before the 24-bit shift, since shifting the promoted int
        // would overflow once its top bit reached the sign bit.
        uint32_t v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        PutColor(out + 4 * i, FieldColor(layout.fields[2], v), FieldColor(layout.fields[1], v),
                 FieldColor(layout.fields[0], v));
      }
    }
  }
}

uint8_t EncodeIndex(PixelEncoder& e, const uint8_t* bgrx) {
  if (e.halftone != nullptr) return HalftoneIndex(*e.halftone, bgrx[2], bgrx[1], bgrx[0]);
  return MapNearest(e.nearest, bgrx[2], bgrx[1], bgrx[0]);
}

PixelEncoder MakeEncoder(PixelFormat format, int bits, const uint32_t masks[3],
                         const Palette* palette) {
  PixelEncoder e;
  e.format = format;
  e.bits = bits;
  if (IsIndexed(format)) {
    // The halftone tables serve any palette whose colours match the halftone palette entry for
    // entry; a null palette builds the nearest map from an empty Palette.
    if (SamePalette(palette, HalftonePalette())) e.halftone = &GetHalftoneTables();
    else e.nearest = MakeNearestMap(palette != nullptr ? *palette : Palette());
  } else if (bits == 16 || format == PixelFormat::pfCustom) {
    for (int c = 0; c < 3; ++c) {
      int shift = LowestSetBit(masks[c]);
      uint64_t max = masks[c] >> shift;
      // Each entry is round(v × max / 255) shifted into place, so EncodeRow only ORs three
      // lookups; for a 5-bit field v 128 gives (7936 + 255) / 510 = 16. Encoders for 24-bit and
      // plain 32-bit leave reduce zeroed.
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
        // The bit-field word goes out as four bytes, lowest first, as DecodeRow reads it.
        uint32_t v = e.reduce[0][bgrx[2]] | e.reduce[1][bgrx[1]] | e.reduce[2][bgrx[0]];
        for (int k = 0; k < 4; ++k) row[k] = static_cast<uint8_t>(v >> (8 * k));
      }
  }
}

Rgb ColorAt(const PixelStore& store, int x, int y) {
  const uint8_t* row = RowAt(store, y);
  if (IsIndexed(store.format)) {
    size_t i = static_cast<size_t>(IndexAt(row, store.bits, x));
    // Reads store.palette whatever has_palette says; an index past its entries gives a
    // value-initialised Rgb.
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
    // Fields are decoded from the masks on each call with ScaleUp's rounding, so the colour
    // matches what DecodeRow gives.
    int shift = LowestSetBit(store.masks[k]);
    uint32_t max = store.masks[k] >> shift;
    c[k] = ScaleUp((v & store.masks[k]) >> shift, max);
  }
  return Rgb{c[0], c[1], c[2]};
}

}  // namespace talvo
