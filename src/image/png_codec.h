// PNG files of pictures made for a person to look at (never the game's files,
// which stay BMP): 8-bit RGB. The file is laid out by stb_image_write, a small
// public-domain PNG writer that Debian ships as a header (libstb-dev), and its
// pixels are compressed by zlib's deflate (zlib1g-dev; libz-mingw-w64-dev for
// the Windows build), which the writer takes in place of its own. Both
// systems compile the same writer source and link the same zlib release, so a
// page has the same bytes on both. The writer's own deflate is left out as it
// is many times slower on pages of flat colour: a page of the check would take
// seconds.
#pragma once

#include <cstdint>
#include <vector>

#include "image/raster_image.h"

namespace talvo {

// The most bytes of pixels (with a filter byte a row) the writer is given:
// well within what it counts in int.
constexpr int64_t kMaxPngBytes = int64_t{256} << 20;

// The PNG file of a 24-bit image that holds pixels, top row first. The image
// is spent: its rows are reordered to the file's red, green, blue in place, so
// that a page of tens of megabytes is not copied. Each row is filtered
// against the one above it, and the deflate looks for runs only: the pictures
// are drawn in flat colours, with rows repeated. Throws ImageTooLarge() when
// the image holds no pixels, is too large for the writer or memory runs out;
// InvalidPixelFormat() when it is not 24-bit.
std::vector<uint8_t> EncodePng(RasterImage&& image);

}  // namespace talvo
