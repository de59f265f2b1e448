// PNG files of pictures made for a person to look at (never the game's files,
// which stay BMP): 8-bit RGB, laid out and compressed here (zlib only sums the
// bytes), so that a picture has the same bytes on every system.
#pragma once

#include <cstdint>
#include <memory>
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

// The same file made a band of rows at a time, for a picture too large to be
// held whole whose head (its first head_rows rows, such as a title that says
// what the rest holds) is drawn last: the rows below the head are deflated
// as they come, in order, and the head at the end, in a block of its own put
// before them. With no head the file is EncodePng's.
struct PngRows;
struct PngRowsDeleter {
  void operator()(PngRows* png) const;
};
using PngRowsPtr = std::unique_ptr<PngRows, PngRowsDeleter>;

// Starts a picture of width x height pixels. Throws ImageTooLarge() for a
// size EncodePng refuses, a head taller than the picture, or when memory
// runs out.
PngRowsPtr StartPngRows(int width, int height, int head_rows);

// Adds the first rows rows of band (24-bit, the picture's width) below those
// added before. Throws InvalidPixelFormat() for another format,
// ImageTooLarge() when they pass the picture's height or memory runs out.
void AddPngRows(PngRows& png, const RasterImage& band, int rows);

// The file, with the first head_rows rows of head (24-bit, the picture's
// width) atop the rows added. Throws InvalidPixelFormat() for another
// format, ImageTooLarge() when rows are missing or memory runs out.
std::vector<uint8_t> FinishPngRows(PngRows& png, const RasterImage& head);

}  // namespace talvo
