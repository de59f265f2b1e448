// The BMP file codec: what LoadFromFile reads and SaveToFile writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_io.h"
#include "platform/pixel_store.h"

namespace talvo {

// Where the bytes of a BMP come from: a whole file in memory, or an open file
// read at the positions the headers name.
struct BmpSource {
  const uint8_t* data = nullptr;  // when set, size bytes in memory
  const LockedFile* file = nullptr;
  uint64_t size = 0;
};

// The image of a BMP. A zero-length source gives an image without pixels.
// Throws BitmapNotValid for a layout that cannot be read and StreamReadError
// for a source that ends inside the headers, colour table or pixel data.
PixelStore DecodeBmp(const BmpSource& source);

// Writes the file header, info (or core) header, masks and colour table of
// store, which must hold pixels, to out and returns their length, at most
// kHeaderRoom. Never fails.
size_t EncodeBmpHeaders(const PixelStore& store, uint8_t* out);

}  // namespace talvo
