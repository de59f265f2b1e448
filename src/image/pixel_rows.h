// Reading and writing the pixels of every format through a common row of
// colours: blue, green, red, 0 a pixel. An indexed pixel reads as its palette
// entry (black for an index past the table), a bit-field pixel as its
// channels scaled to 0..255 with rounding (halves up). Writing reduces each
// channel to the nearest level its field holds, and an indexed pixel takes
// the nearest palette entry (the smallest squared distance, the lowest index
// on a tie), through the halftone tables when the palette is the halftone one.
#pragma once

#include <cstdint>
#include <vector>

#include "image/palette.h"
#include "image/palette_map.h"
#include "image/pixel_store.h"

namespace talvo {

// One colour channel of a bit-field pixel.
struct ChannelField {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;             // mask >> shift
  std::vector<uint8_t> expand;  // field value -> 0..255; empty for fields wider than 16 bits
};

// How to read the colour of a pixel of one format.
struct PixelLayout {
  PixelFormat format = PixelFormat::pfDevice;
  int bits = 32;
  uint8_t colors[256][4] = {};  // indexed formats: each index's colour; black past the palette
  ChannelField fields[3];       // red, green, blue of 16- and 32-bit bit fields
};

// masks: red, green, blue (used by pf15bit, pf16bit, pfCustom). palette may be null.
PixelLayout MakeLayout(PixelFormat format, int bits, const uint32_t masks[3],
                       const Palette* palette);
PixelLayout LayoutOf(const PixelStore& store);

// Colours of pixels x0 .. x0 + count - 1 of row into bgrx (4 bytes a pixel,
// the fourth 0). The caller keeps the range inside the row. Never fails.
void DecodeRow(const PixelLayout& layout, const uint8_t* row, int x0, int count, uint8_t* bgrx);

// How to store a colour in one format.
struct PixelEncoder {
  PixelFormat format = PixelFormat::pfDevice;
  int bits = 32;
  uint32_t reduce[3][256] = {};  // red, green, blue: channel value -> field value, shifted in place
  const HalftoneTables* halftone = nullptr;  // indexed target whose palette is the halftone one
  NearestMap nearest;                        // any other indexed target
};

PixelEncoder MakeEncoder(PixelFormat format, int bits, const uint32_t masks[3],
                         const Palette* palette);

// Stores count colours of bgrx as pixels 0 .. count - 1 of row; packed
// formats get whole bytes, unused low bits of the last one 0. Never fails.
void EncodeRow(PixelEncoder& encoder, const uint8_t* bgrx, int count, uint8_t* row);

// The standard masks of pf15bit (5-5-5) and pf16bit (5-6-5); zeros otherwise.
void StandardMasks(PixelFormat format, uint32_t masks[3]);

// The palette index the encoder gives the colour at bgrx. Never fails.
uint8_t EncodeIndex(PixelEncoder& encoder, const uint8_t* bgrx);

// 24 bits, or 32 bits without bit fields: pixels whose bytes are blue,
// green, red (and a fourth byte).
inline bool IsPlainTrueColour(const PixelStore& store) {
  return store.bits == 24 || (store.bits == 32 && store.format != PixelFormat::pfCustom);
}

// The colour of pixel (x, y), which must lie inside the image.
Rgb ColorAt(const PixelStore& store, int x, int y);

}  // namespace talvo
