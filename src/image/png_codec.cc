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
constexpr uint8_t kFilterNone = 0;  // PNG filter type 0: the bytes as they are
constexpr uint8_t kFilterUp = 2;    // filter type 2: each byte less the one above it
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
  std::vector<uint8_t> file;  // the stream's bytes so far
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

// Moves 32 bits of the stream to the pending bytes. Kept apart from Put, so
// that Put, called for nearly every code, stays small enough to be inlined.
void PutWord(RowDeflate& z) {
  if (z.pending_size + 4 > kPendingBytes) WritePending(z);
  for (int i = 0; i < 4; ++i) z.pending[z.pending_size++] = static_cast<uint8_t>(z.bits >> (8 * i));
  z.bits >>= 32;
  z.bit_count -= 32;
}

inline void Put(RowDeflate& z, Code code) {
  z.bits |= static_cast<uint64_t>(code.bits) << z.bit_count;
  z.bit_count += code.count;
  if (z.bit_count >= 32) PutWord(z);
}

// A zlib stream's header: deflate, 32K window, fastest.
constexpr uint8_t kZlibHeader[2] = {0x78, 0x01};

// Starts a block of fixed codes, the stream's last one or not.
void StartBlock(RowDeflate& z, bool last) { Put(z, Code{last ? 0x3u : 0x2u, 3}); }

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
        // A run of one byte at least a copy long is never matched longer
        // three back: past its end the byte three back is the run's, which
        // the byte there is not.
        if (d == 3 && distance == 1 && length >= static_cast<size_t>(kMinCopy)) break;
        // Fewer bytes than a copy takes are written as they are, however long
        // the match: most bytes of a picture's detail start none.
        const uint8_t* at = line + i;
        if (size - i < static_cast<size_t>(kMinCopy) || at[0] != at[-d] || at[1] != at[1 - d] ||
            at[2] != at[2 - d])
          continue;
        const size_t n = Matching(at, d, size - i);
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

// Ends the block and the bytes with it. A block that is not the stream's
// last is followed by an empty stored block, which brings the stream to a
// whole byte (as a flush does), so that another part can follow it.
void FinishBlock(RowDeflate& z, bool last) {
  Put(z, z.codes.end_of_block);
  if (!last) Put(z, Code{0x0, 3});  // a stored block, not the last
  WritePending(z);
  while (z.bit_count > 0) {
    z.file.push_back(static_cast<uint8_t>(z.bits));
    z.bits >>= 8;
    z.bit_count -= 8;
  }
  z.bit_count = 0;
  if (!last) z.file.insert(z.file.end(), {0x00, 0x00, 0xFF, 0xFF});  // its length, none
}

// A row as the file holds it: its filter byte, then red, green and blue, from
// the stored blue, green, red, less those of the row above where there is
// one (filter Up), as they are otherwise (filter None, or Up over the
// picture's first row). True when the row repeats the one above: all zeros.
bool FilterRow(const uint8_t* row, const uint8_t* above, uint8_t filter, size_t row_bytes,
               uint8_t* out) {
  out[0] = filter;
  uint8_t* filtered = out + 1;
  if (above == nullptr) {
    memcpy(filtered, row, row_bytes);
  } else {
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

// Rows filtered and deflated one after another into one part of the stream:
// each line after the stream's last three bytes, which copies reach back to.
struct RowStream {
  RowDeflate z;
  size_t row_bytes = 0;
  std::vector<uint8_t> buffer;  // kMinCopy bytes, then a line
};

void StartRows(RowStream& rows, size_t row_bytes, bool last) {
  rows.row_bytes = row_bytes;
  rows.buffer.assign(kMinCopy + row_bytes + 1, 0);
  StartBlock(rows.z, last);
}

// Deflates row, filtered against above (none: the row as it is) with filter.
void AddRow(RowStream& rows, const uint8_t* row, const uint8_t* above, uint8_t filter) {
  uint8_t* const at = rows.buffer.data() + kMinCopy;
  const size_t line = rows.row_bytes + 1;
  const bool zeros = FilterRow(row, above, filter, rows.row_bytes, at);
  DeflateLine(rows.z, at, line, zeros);
  // A line is at least a filter byte and a pixel long.
  if (zeros) {
    memset(rows.buffer.data(), 0, kMinCopy);
  } else {
    memmove(rows.buffer.data(), at + line - kMinCopy, kMinCopy);
  }
}

uint32_t Adler(const RowDeflate& z) { return z.adler_b << 16 | z.adler_a; }

void CheckPicture(int width, int height) {
  if (width <= 0 || height <= 0) throw ImageTooLarge();
  if ((int64_t{width} * 3 + 1) * height > kMaxPngBytes) throw ImageTooLarge();
}

}  // namespace

struct PngRows {
  int width = 0;
  int height = 0;
  int head_rows = 0;
  int added = 0;               // rows below the head added so far
  RowStream body;              // those rows, the stream's last block
  std::vector<uint8_t> above;  // the last of them, as stored
};

void PngRowsDeleter::operator()(PngRows* png) const { delete png; }

PngRowsPtr StartPngRows(int width, int height, int head_rows) {
  CheckPicture(width, height);
  if (head_rows < 0 || head_rows > height) throw ImageTooLarge();
  try {
    PngRowsPtr png(new PngRows);
    png->width = width;
    png->height = height;
    png->head_rows = head_rows;
    StartRows(png->body, static_cast<size_t>(width) * 3, true);
    png->above.resize(static_cast<size_t>(width) * 3);
    return png;
  } catch (const std::bad_alloc&) {
    throw ImageTooLarge();
  }
}

void AddPngRows(PngRows& png, const RasterImage& band, int rows) {
  if (band.BitsPerPixel() != 24) throw InvalidPixelFormat();
  if (band.Width() != png.width || rows < 0 || rows > band.Height() ||
      rows > png.height - png.head_rows - png.added || (rows > 0 && band.ScanLine(0) == nullptr))
    throw ImageTooLarge();
  try {
    for (int y = 0; y < rows; ++y) {
      const uint8_t* row = band.ScanLine(y);
      // The first row below a head is filtered against nothing, so that the
      // head, deflated later, need not be known; the picture's first row
      // filtered Up is the same bytes.
      const bool first = png.added == 0;
      const uint8_t* above = y > 0 ? band.ScanLine(y - 1) : first ? nullptr : png.above.data();
      AddRow(png.body, row, above, first && png.head_rows > 0 ? kFilterNone : kFilterUp);
      ++png.added;
    }
    if (rows > 0) memcpy(png.above.data(), band.ScanLine(rows - 1), png.above.size());
  } catch (const std::bad_alloc&) {
    throw ImageTooLarge();
  }
}

std::vector<uint8_t> FinishPngRows(PngRows& png, const RasterImage& head) {
  if (png.added != png.height - png.head_rows) throw ImageTooLarge();
  if (png.head_rows > 0) {
    if (head.BitsPerPixel() != 24) throw InvalidPixelFormat();
    if (head.Width() != png.width || head.Height() < png.head_rows || head.ScanLine(0) == nullptr)
      throw ImageTooLarge();
  }
  try {
    // The head's rows, a block of their own ended on a whole byte, before
    // the rows deflated already.
    RowStream top;
    if (png.head_rows > 0) {
      StartRows(top, static_cast<size_t>(png.width) * 3, false);
      for (int y = 0; y < png.head_rows; ++y)
        AddRow(top, head.ScanLine(y), y > 0 ? head.ScanLine(y - 1) : nullptr, kFilterUp);
      FinishBlock(top.z, false);
    }
    FinishBlock(png.body.z, true);
    uint32_t adler = Adler(png.body.z);
    if (png.head_rows > 0)
      adler = static_cast<uint32_t>(
          adler32_combine(Adler(top.z), adler, static_cast<z_off_t>(png.body.z.streamed)));

    std::vector<uint8_t> file(kSignature, kSignature + sizeof kSignature);
    file.reserve(file.size() + 64 + top.z.file.size() + png.body.z.file.size());
    const size_t header = BeginChunk(file, "IHDR");
    Put32(file, static_cast<uint32_t>(png.width));
    Put32(file, static_cast<uint32_t>(png.height));
    file.insert(file.end(),
                {8, 2, 0, 0, 0});  // 8 bits a channel, RGB, deflate, filters, no interlace
    EndChunk(file, header);
    const size_t data = BeginChunk(file, "IDAT");
    file.insert(file.end(), kZlibHeader, kZlibHeader + sizeof kZlibHeader);
    file.insert(file.end(), top.z.file.begin(), top.z.file.end());
    file.insert(file.end(), png.body.z.file.begin(), png.body.z.file.end());
    Put32(file, adler);
    EndChunk(file, data);
    EndChunk(file, BeginChunk(file, "IEND"));
    return file;
  } catch (const std::bad_alloc&) {
    throw ImageTooLarge();
  }
}

std::vector<uint8_t> EncodePng(const RasterImage& image) {
  if (image.BitsPerPixel() != 24) throw InvalidPixelFormat();
  if (image.ScanLine(0) == nullptr) throw ImageTooLarge();
  PngRowsPtr png = StartPngRows(image.Width(), image.Height(), 0);
  AddPngRows(*png, image, image.Height());
  return FinishPngRows(*png, image);
}

}  // namespace talvo
