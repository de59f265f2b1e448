#include "image/png_codec.h"

#include <cstdlib>
#include <utility>
#include <zlib.h>

#include "base/errors.h"

namespace {

// The writer's deflate step: zlib, level 1 with runs only (filtered rows of
// flat colour are runs of zeros), into a block of the writer's allocator.
// Null when zlib fails or memory runs out.
unsigned char* DeflateRows(unsigned char* data, int length, int* out_length, int /*quality*/) {
  z_stream stream{};
  if (deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return nullptr;
  const uLong bound = deflateBound(&stream, static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(malloc(bound));
  if (out == nullptr) {
    deflateEnd(&stream);
    return nullptr;
  }
  stream.next_in = data;
  stream.avail_in = static_cast<uInt>(length);
  stream.next_out = out;
  stream.avail_out = static_cast<uInt>(bound);
  const int done = deflate(&stream, Z_FINISH);
  *out_length = static_cast<int>(bound - stream.avail_out);
  deflateEnd(&stream);
  if (done != Z_STREAM_END) {
    free(out);
    return nullptr;
  }
  return out;
}

}  // namespace

// The writer's functions stay private to this file, and only the writer to
// memory is compiled.
#define STBIW_ZLIB_COMPRESS DeflateRows
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace talvo {

namespace {

constexpr int kFilterUp = 2;  // the writer's number for PNG filter type 2

}  // namespace

std::vector<uint8_t> EncodePng(RasterImage&& image) {
  if (image.BitsPerPixel() != 24) throw InvalidPixelFormat();
  const int width = image.Width();
  const int height = image.Height();
  if (width <= 0 || height <= 0 || image.ScanLine(0) == nullptr) throw ImageTooLarge();
  const int64_t row_bytes = int64_t{width} * 3;
  if ((row_bytes + 1) * height > kMaxPngBytes) throw ImageTooLarge();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.ScanLine(y);
    for (int x = 0; x < width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
  }
  // The writer steps from row to row by the stride, which is negative where
  // the rows are stored bottom-up.
  const int64_t stride = height > 1 ? image.ScanLine(1) - image.ScanLine(0) : row_bytes;
  stbi_write_force_png_filter = kFilterUp;
  int length = 0;
  unsigned char* png =
      stbi_write_png_to_mem(image.ScanLine(0), static_cast<int>(stride), width, height, 3, &length);
  if (png == nullptr) throw ImageTooLarge();
  std::vector<uint8_t> file;
  try {
    file.assign(png, png + length);
  } catch (const std::bad_alloc&) {
    free(png);
    throw ImageTooLarge();
  }
  free(png);
  return file;
}

}  // namespace talvo
