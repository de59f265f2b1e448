// PNG files of pictures made for a person to look at (never the game's files,
// which stay BMP): 8-bit RGB, laid out and compressed here (zlib only sums the
// bytes), so that a picture has the same bytes on every system.
#pragma once

#include <cstdint>
#include <vector>

#include "image/raster_image.h"

namespace talvo {

// The most bytes of pixels (with a filter byte a row) a file is made of.
constexpr int64_t kMaxPngBytes = int64_t{256} << 20;

// The PNG file of a 24-bit image, top row first: a header chunk, one data
// chunk and the end chunk. The rows are filtered and compressed one at a
// time, so that a page of tens of megabytes is never copied whole; the image
// is left as it is. Each row is filtered against the one above it, and the
// deflate looks for runs of a byte or of a pixel only, with the format's fixed
// codes: the pictures are drawn in flat colours, with rows repeated. Throws ImageTooLarge() when
// the image holds no pixels, is too large or memory runs out; InvalidPixelFormat() when it is not
// 24-bit.
std::vector<uint8_t> EncodePng(const RasterImage& image);

}  // namespace talvo
