// Resizing and filling a store. A resize keeps the pixels that the new size
// still holds, from the top-left corner, and gives the rest the fill colour.
// A fill paints a rectangle, left and top edges included, right and bottom
// excluded, clipped to the image; an indexed image takes the palette entry
// nearest the colour, any other format the colour as it stores it.
#pragma once

#include "image/palette.h"
#include "image/pixel_store.h"

namespace talvo {

// The store at a new size, pixels kept from the top-left, new ones in fill.
// Throws ImageTooLarge when the new pixels cannot be allocated.
PixelStore ResizeStore(const PixelStore& from, int width, int height, Rgb fill);

// Fills [left, right) x [top, bottom), clipped to the image. Never fails.
void FillArea(PixelStore& store, int left, int top, int right, int bottom, Rgb color);

}  // namespace talvo
