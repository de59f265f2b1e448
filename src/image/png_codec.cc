#include "image/png_codec.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <zlib.h>

#include "base/errors.h"

namespace talvo {

namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr uint8_t kFilterUp = 2;  // PNG filter type 2: each byte less the one above it
// Filtered rows are handed to the deflate about this many bytes at a time,
// and it writes into the file this many at a time.
constexpr size_t kFeedBytes = size_t{64} << 10;
constexpr size_t kOutputStep = size_t{64} << 10;
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;

void Put32(std::vector<uint8_t>& file, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(value >> shift));
}

// Starts a chunk of type; returns where its length goes, filled in by EndChunk.
size_t BeginChunk(std::vector<uint8_t>& file, const char* type) {
  const size_t at = file.size();
  Put32(file, 0);
  file.insert(file.end(), type, type + 4);
  return at;
}

void EndChunk(std::vector<uint8_t>& file, size_t at) {
  const size_t length = file.size() - at - 8;
  if (length > kMaxChunkLength) throw ImageTooLarge();
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
  const uLong crc =
      crc32(crc32(0, nullptr, 0), file.data() + at + 4, static_cast<uInt>(length + 4));
  Put32(file, static_cast<uint32_t>(crc));
}

// A deflate stream, ended however the encoding ends.
struct Deflater {
  z_stream stream{};
  bool open = false;
  ~Deflater() {
    if (open) deflateEnd(&stream);
  }
};

// Compresses the bytes in stream's input onto the end of file; with Z_FINISH,
// ends the stream. Throws ImageTooLarge() when zlib fails.
void Deflate(Deflater& z, std::vector<uint8_t>& file, int flush) {
  for (;;) {
    const size_t before = file.size();
    file.resize(before + kOutputStep);
    z.stream.next_out = file.data() + before;
    z.stream.avail_out = static_cast<uInt>(kOutputStep);
    const int done = deflate(&z.stream, flush);
    file.resize(before + kOutputStep - z.stream.avail_out);
    if (done == Z_STREAM_END) return;
    if (done != Z_OK && done != Z_BUF_ERROR) throw ImageTooLarge();
    if (z.stream.avail_out != 0 && flush != Z_FINISH) return;  // all the input taken
  }
}

// Row y of the image as the file holds it: its filter byte, then red, green
// and blue less those of the row above (row 0 as it is), from the stored
// blue, green, red.
void FilterRow(const RasterImage& image, int y, size_t row_bytes, uint8_t* out) {
  out[0] = kFilterUp;
  uint8_t* filtered = out + 1;
  const uint8_t* row = image.ScanLine(y);
  if (y == 0) {
    memcpy(filtered, row, row_bytes);
  } else {
    const uint8_t* above = image.ScanLine(y - 1);
    if (memcmp(row, above, row_bytes) == 0) {
      memset(filtered, 0, row_bytes);  // most rows of an enlarged picture repeat
      return;
    }
    for (size_t i = 0; i < row_bytes; ++i) filtered[i] = static_cast<uint8_t>(row[i] - above[i]);
  }
  for (size_t i = 0; i < row_bytes; i += 3) std::swap(filtered[i], filtered[i + 2]);
}

}  // namespace

std::vector<uint8_t> EncodePng(const RasterImage& image) {
  if (image.BitsPerPixel() != 24) throw InvalidPixelFormat();
  const int width = image.Width();
  const int height = image.Height();
  if (width <= 0 || height <= 0 || image.ScanLine(0) == nullptr) throw ImageTooLarge();
  const size_t row_bytes = static_cast<size_t>(width) * 3;
  if ((int64_t{width} * 3 + 1) * height > kMaxPngBytes) throw ImageTooLarge();
  try {
    std::vector<uint8_t> file(kSignature, kSignature + sizeof kSignature);
    const size_t header = BeginChunk(file, "IHDR");
    Put32(file, static_cast<uint32_t>(width));
    Put32(file, static_cast<uint32_t>(height));
    file.insert(file.end(),
                {8, 2, 0, 0, 0});  // 8 bits a channel, RGB, deflate, filters, no interlace
    EndChunk(file, header);

    const size_t data = BeginChunk(file, "IDAT");
    Deflater z;
    // Level 1 with runs only: filtered rows of flat colour are runs of zeros.
    if (deflateInit2(&z.stream, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) throw ImageTooLarge();
    z.open = true;
    const size_t line = row_bytes + 1;
    const size_t rows_per_feed = std::max<size_t>(1, kFeedBytes / line);
    std::vector<uint8_t> feed(rows_per_feed * line);
    for (int y = 0; y < height;) {
      size_t filled = 0;
      for (size_t n = 0; n < rows_per_feed && y < height; ++n, ++y, filled += line)
        FilterRow(image, y, row_bytes, feed.data() + filled);
      z.stream.next_in = feed.data();
      z.stream.avail_in = static_cast<uInt>(filled);
      Deflate(z, file, Z_NO_FLUSH);
    }
    Deflate(z, file, Z_FINISH);
    EndChunk(file, data);

    EndChunk(file, BeginChunk(file, "IEND"));
    return file;
  } catch (const std::bad_alloc&) {
    throw ImageTooLarge();
  }
}

}  // namespace talvo
