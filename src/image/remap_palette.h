// Giving an image another colour table: an indexed image's pixels move to
// the entry of the new table nearest their former colour (the smallest
// squared distance, the lowest index on a tie; a table longer than 2^bits is
// cut, as an index cannot reach past it); a true-colour image only gets the
// palette attached and keeps its pixels.
#pragma once

#include "image/palette.h"
#include "image/pixel_store.h"

namespace talvo {

// Gives an indexed store a new colour table and moves every pixel to the
// entry nearest its former colour; a true-colour store only gets the palette
// attached. Never fails.
void RemapToPalette(PixelStore& store, const Palette& palette);

}  // namespace talvo
