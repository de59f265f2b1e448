// Converting a whole image to another pixel format (SetPixelFormat):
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
#pragma once

#include "image/palette.h"
#include "image/pixel_store.h"

namespace talvo {

// The palette an indexed format takes when an image is converted to it.
const Palette& ConversionPalette(PixelFormat format);

// The image at another settable format, as a new store, by the rules above.
// Throws ImageTooLarge when the new pixels cannot be allocated.
PixelStore ConvertStore(const PixelStore& from, PixelFormat format);

// ConvertStore's result in the store's own memory, for the conversions a
// font sheet makes of its whole image: indexed 8-bit to 24 or 32 bits, and
// 24 or 32 bits to 8. Reusing the pixels' pages spares the system handing out
// and clearing new ones. Returns false, the store unchanged, for any other
// conversion, a top-down store, or when the block cannot grow (ConvertStore
// then does the work, or throws).
bool ConvertInPlace(PixelStore& store, PixelFormat format);

}  // namespace talvo
