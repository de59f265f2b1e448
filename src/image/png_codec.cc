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

// The deflate of the rows: one block of the format's fixed codes, each byte
// a literal or part of a copy of the byte one or three before it (runs of a
// byte, runs of a pixel). The filtered rows of the pictures are mostly zeros,
// whole rows of them where a row repeats the one above: such a row is written
// in a few copies without looking at its bytes, and spans of equal bytes are
// compared a word at a time. A general deflate looks at every byte, which for
// a page of tens of megabytes took most of a check's time.
constexpr uint32_t kAdlerModulus = 65521;
constexpr int kMinCopy = 3;
constexpr int kMaxCopy = 258;

// A code of the fixed tables as it goes into the stream: bits in the order
// they are written (the code's bits reversed, then any extra bits).
struct Code {
  uint32_t bits = 0;
  int count = 0;
};

uint32_t Reversed(uint32_t code, int count) {
  uint32_t r = 0;
  for (int i = 0; i < count; ++i) r |= ((code >> i) & 1u) << (count - 1 - i);
  return r;
}

Code FixedLiteralCode(int symbol) {
  if (symbol < 144) return {Reversed(0x30 + symbol, 8), 8};
  if (symbol < 256) return {Reversed(0x190 + symbol - 144, 9), 9};
  if (symbol < 280) return {Reversed(symbol - 256, 7), 7};
  return {Reversed(0xC0 + symbol - 280, 8), 8};
}

struct FixedCodes {
  Code literal[256];
  Code end_of_block;
  Code length[kMaxCopy + 1];  // a copy's length with its extra bits
  Code distance[4];           // distances 1 and 3 (no extra bits)
};

FixedCodes MakeFixedCodes() {
  static const int kBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  FixedCodes codes;
  for (int b = 0; b < 256; ++b) codes.literal[b] = FixedLiteralCode(b);
  codes.end_of_block = FixedLiteralCode(256);
  for (int length = kMinCopy; length <= kMaxCopy; ++length) {
    int n = 28;
    while (kBase[n] > length) --n;
    const Code symbol = FixedLiteralCode(257 + n);
    codes.length[length] = {symbol.bits | static_cast<uint32_t>(length - kBase[n]) << symbol.count,
                            symbol.count + kExtra[n]};
  }
  codes.distance[1] = {Reversed(0, 5), 5};
  codes.distance[3] = {Reversed(2, 5), 5};
  return codes;
}

const FixedCodes& Codes() {
  static const FixedCodes codes = MakeFixedCodes();
  return codes;
}

// Bytes of the stream gathered before they go onto the file.
constexpr size_t kPendingBytes = 4096;

struct RowDeflate {
  std::vector<uint8_t>& file;
  const FixedCodes& codes = Codes();
  uint64_t bits = 0;  // not yet written, the first in the lowest bit
  int bit_count = 0;
  uint8_t pending[kPendingBytes] = {};
  size_t pending_size = 0;
  uint64_t streamed = 0;  // bytes deflated so far
  uint32_t adler_a = 1;
  uint32_t adler_b = 0;
};

void WritePending(RowDeflate& z) {
  z.file.insert(z.file.end(), z.pending, z.pending + z.pending_size);
  z.pending_size = 0;
}

void Put(RowDeflate& z, Code code) {
  z.bits |= static_cast<uint64_t>(code.bits) << z.bit_count;
  z.bit_count += code.count;
  if (z.bit_count >= 32) {
    if (z.pending_size + 4 > kPendingBytes) WritePending(z);
    for (int i = 0; i < 4; ++i)
      z.pending[z.pending_size++] = static_cast<uint8_t>(z.bits >> (8 * i));
    z.bits >>= 32;
    z.bit_count -= 32;
  }
}

// A zlib stream's header (deflate, 32K window, fastest) and the block's.
void StartDeflate(RowDeflate& z) {
  z.file.push_back(0x78);
  z.file.push_back(0x01);
  Put(z, Code{0x3, 3});  // the last block, of fixed codes
}

// Copies of the bytes distance back for count bytes; byte is the one repeated
// (distance 1), written as literals for a run too short to copy.
void PutRun(RowDeflate& z, size_t count, int distance, uint8_t byte) {
  while (count >= static_cast<size_t>(kMinCopy)) {
    const int length = static_cast<int>(std::min<size_t>(count, kMaxCopy));
    // A copy that would leave fewer bytes than a copy takes leaves more.
    const size_t left = count - static_cast<size_t>(length);
    const int taken = left > 0 && left < static_cast<size_t>(kMinCopy) ? length - kMinCopy : length;
    Put(z, z.codes.length[taken]);
    Put(z, z.codes.distance[distance]);
    count -= static_cast<size_t>(taken);
  }
  for (; count > 0; --count) Put(z, z.codes.literal[byte]);
}

// How many bytes from at on equal those distance before them, up to most.
size_t Matching(const uint8_t* at, int distance, size_t most) {
  size_t n = 0;
  while (n + 8 <= most) {
    uint64_t here = 0;
    uint64_t back = 0;
    memcpy(&here, at + n, 8);
    memcpy(&back, at + n - distance, 8);
    if (here != back) {
      while (at[n] == at[n - distance]) ++n;
      return n;
    }
    n += 8;
  }
  while (n < most && at[n] == at[n - distance]) ++n;
  return n;
}

void AddToAdler(RowDeflate& z, const uint8_t* data, size_t size) {
  const uLong adler =
      adler32(static_cast<uLong>(z.adler_b) << 16 | z.adler_a, data, static_cast<uInt>(size));
  z.adler_a = static_cast<uint32_t>(adler & 0xFFFF);
  z.adler_b = static_cast<uint32_t>(adler >> 16);
}

// Deflates line[0 .. size), the three bytes before line being the stream's
// last three (where it has them); zeros: all but the first byte are zeros.
void DeflateLine(RowDeflate& z, const uint8_t* line, size_t size, bool zeros) {
  if (zeros) {
    Put(z, z.codes.literal[line[0]]);
    if (size > 1) {
      Put(z, z.codes.literal[0]);
      PutRun(z, size - 2, 1, 0);
    }
    // Zeros leave the sum of bytes as it is and add it to the sum of sums
    // once for each.
    const uint64_t a = (z.adler_a + line[0]) % kAdlerModulus;
    z.adler_a = static_cast<uint32_t>(a);
    z.adler_b =
        static_cast<uint32_t>((z.adler_b + a + a * ((size - 1) % kAdlerModulus)) % kAdlerModulus);
  } else {
    const uint64_t before = std::min<uint64_t>(z.streamed, kMinCopy);
    for (size_t i = 0; i < size;) {
      size_t length = 0;
      int distance = 0;
      for (int d : {1, 3}) {
        if (i + before < static_cast<size_t>(d)) continue;
        const size_t n = Matching(line + i, d, size - i);
        if (n > length) {
          length = n;
          distance = d;
        }
      }
      if (length >= static_cast<size_t>(kMinCopy)) {
        PutRun(z, length, distance, line[i]);
        i += length;
      } else {
        Put(z, z.codes.literal[line[i]]);
        ++i;
      }
    }
    AddToAdler(z, line, size);
  }
  z.streamed += size;
}

// Ends the block and the stream with the checksum of what it holds.
void FinishDeflate(RowDeflate& z) {
  Put(z, z.codes.end_of_block);
  WritePending(z);
  while (z.bit_count > 0) {
    z.file.push_back(static_cast<uint8_t>(z.bits));
    z.bits >>= 8;
    z.bit_count -= 8;
  }
  z.bit_count = 0;
  Put32(z.file, z.adler_b << 16 | z.adler_a);
}

// Row y of the image as the file holds it: its filter byte, then red, green
// and blue less those of the row above (row 0 as it is), from the stored
// blue, green, red. True when the row repeats the one above: all zeros.
bool FilterRow(const RasterImage& image, int y, size_t row_bytes, uint8_t* out) {
  out[0] = kFilterUp;
  uint8_t* filtered = out + 1;
  const uint8_t* row = image.ScanLine(y);
  if (y == 0) {
    memcpy(filtered, row, row_bytes);
  } else {
    const uint8_t* above = image.ScanLine(y - 1);
    if (memcmp(row, above, row_bytes) == 0) return true;  // most rows of an enlarged picture
    // Eight bytes at a time, each less its own without borrowing from the next.
    constexpr uint64_t kHigh = 0x8080808080808080u;
    size_t i = 0;
    for (; i + 8 <= row_bytes; i += 8) {
      uint64_t a = 0;
      uint64_t b = 0;
      memcpy(&a, row + i, 8);
      memcpy(&b, above + i, 8);
      const uint64_t difference = ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh);
      memcpy(filtered + i, &difference, 8);
    }
    for (; i < row_bytes; ++i) filtered[i] = static_cast<uint8_t>(row[i] - above[i]);
  }
  for (size_t i = 0; i < row_bytes; i += 3) std::swap(filtered[i], filtered[i + 2]);
  return false;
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
    RowDeflate z{file};
    StartDeflate(z);
    // Each line after the stream's last three bytes, which copies reach back to.
    const size_t line = row_bytes + 1;
    std::vector<uint8_t> buffer(kMinCopy + line);
    uint8_t* const at = buffer.data() + kMinCopy;
    for (int y = 0; y < height; ++y) {
      const bool zeros = FilterRow(image, y, row_bytes, at);
      DeflateLine(z, at, line, zeros);
      // A line is at least a filter byte and a pixel long.
      if (zeros) {
        memset(buffer.data(), 0, kMinCopy);
      } else {
        memmove(buffer.data(), at + line - kMinCopy, kMinCopy);
      }
    }
    FinishDeflate(z);
    EndChunk(file, data);

    EndChunk(file, BeginChunk(file, "IEND"));
    return file;
  } catch (const std::bad_alloc&) {
    throw ImageTooLarge();
  }
}

}  // namespace talvo
