// The BMP file codec: what LoadFromFile reads and SaveToFile writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os/byte_source.h"

#include "image/pixel_store.h"

namespace talvo {

// The image of a BMP. A zero-length source gives an image without pixels.
// Throws BitmapNotValid for a layout that cannot be read and StreamReadError
// for a source that ends inside the headers, colour table or pixel data.
PixelStore DecodeBmp(const ByteSource& source);

// The width and height a BMP declares, read from its headers alone and
// checked as DecodeBmp checks them, so that a caller can refuse a size before
// any pixel is decoded. False (nothing thrown) when DecodeBmp would refuse the
// headers or the source holds no image.
bool ReadBmpSize(const ByteSource& source, int& width, int& height);

// Writes the file header, info (or core) header, masks and colour table of
// store, which must hold pixels, to out and returns their length, at most
// kHeaderRoom. Never fails.
size_t EncodeBmpHeaders(const PixelStore& store, uint8_t* out);

}  // namespace talvo
