// Reading and writing pixels of every format through a common row of colours
// (blue, green, red, 0 a pixel), and the whole-image operations built on it:
// format conversion, palette remapping, resizing and filling.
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
// The palette an indexed format takes when an image is converted to it.
const Palette& ConversionPalette(PixelFormat format);

// The image at another settable format, as a new store (see the .cc for the
// rules). Throws ImageTooLarge when the new pixels cannot be allocated.
PixelStore ConvertStore(const PixelStore& from, PixelFormat format);

// ConvertStore's result in the store's own memory, for the conversions a
// font sheet makes of its whole image: indexed 8-bit to 24 or 32 bits, and
// 24 or 32 bits to 8. Reusing the pixels' pages spares the system handing out
// and clearing new ones. Returns false, the store unchanged, for any other
// conversion, a top-down store, or when the block cannot grow (ConvertStore
// then does the work, or throws).
bool ConvertInPlace(PixelStore& store, PixelFormat format);

// Gives an indexed store a new colour table and moves every pixel to the
// entry nearest its former colour; a true-colour store only gets the palette
// attached. Never fails.
void RemapToPalette(PixelStore& store, const Palette& palette);

// The store at a new size, pixels kept from the top-left, new ones in fill.
// Throws ImageTooLarge when the new pixels cannot be allocated.
PixelStore ResizeStore(const PixelStore& from, int width, int height, Rgb fill);

// Fills [left, right) x [top, bottom), clipped to the image. Never fails.
void FillArea(PixelStore& store, int left, int top, int right, int bottom, Rgb color);

// The colour of pixel (x, y), which must lie inside the image.
Rgb ColorAt(const PixelStore& store, int x, int y);

}  // namespace talvo
