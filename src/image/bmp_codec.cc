// What the loader reads:
// - a 14-byte file header "BM", then a core header (12 bytes) or an info
//   header of 40 bytes or more with a planes field of 1: the 40-byte fields
//   are read and the rest of a longer header skipped;
// - 1, 4, 8, 16, 24 or 32 bits a pixel, uncompressed; bit fields at 16 and
//   32 bits (masks inside a header of 52 bytes or more but the 64-byte OS/2
//   one, after any other);
//   RLE8 at 8 and RLE4 at 4 bits, bottom-up only. A run or delta that leaves
//   a row or the image is cut there; pixels no code reaches are index 0.
//   RLE8 files load as pf8bit and RLE4 files as pf4bit.
// - 2 and 64 bits, Huffman, RLE24, embedded JPEG or PNG, alpha bit fields and
//   the 16-byte OS/2 header are refused as not valid.
// Formats: 16 bits without masks load as pf15bit, with 5-6-5 masks as
// pf16bit, with any other masks (5-5-5 included) as pfCustom; 32 bits with
// masks always load as pfCustom.
//
// Where the data lies: the colour table follows the headers (and masks) and
// holds the header's colour count, or 2^bits entries when the count is 0;
// only the first 256 are kept. The pixel data is read at the file header's
// data offset when that lies at or after the end of the colour table and
// inside the file, otherwise directly after the table. When the entry count
// is implied (a core header, or a count of 0) and the data offset cuts the
// implied table short, the table ends at the data offset, as writers that
// store a short table expect.
//
// Every size is checked in 64-bit arithmetic before anything is allocated or
// read; a file that cannot hold the pixels its header claims is refused, and
// so is run-length data too short for the size it declares (limit below).
#include "image/bmp_codec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/bits.h"
#include "base/byte_reader.h"
#include "base/errors.h"

#include "image/packed_index.h"
#include "image/pixel_rows.h"

namespace talvo {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kOs2HeaderSize = 64;  // an info header followed by OS/2 fields, no masks
constexpr size_t kMaskBytes = 12;
constexpr size_t kMaxTableEntries = 256;  // one byte indexes the table
// Bytes read from a file's start: the file header, the longest header whose
// fields are read, and room for masks after a shorter one.
constexpr size_t kHeadBytes = kFileHeaderSize + 124 + kMaskBytes;

// Run-length data can describe far more pixels than it has bytes, so a small
// file could make us allocate gigabytes for an image that is all blank. The
// densest code, a run, paints at most 255 pixels with 2 bytes: an image that
// declares more pixels than that many per byte of its data is no picture its
// codes could have been written for, and is refused.
constexpr uint64_t kRlePixelsPerCodeByte = 128;
// Below this many pixels any declared size is accepted, whatever the data:
// codes may stop early (end of bitmap, deltas over blank space) and leave the
// rest blank, and an image this small costs little to hold.
constexpr uint64_t kRleAnySizePixels = uint64_t{1} << 20;

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitFields = 3;

struct BmpLayout {
  bool core = false;
  uint32_t header_size = 0;
  int width = 0;
  int height = 0;
  bool top_down = false;
  int bits = 0;
  uint32_t compression = kBiRgb;
  uint32_t masks[3] = {0, 0, 0};
  int32_t x_ppm = 0;
  int32_t y_ppm = 0;
  uint64_t table_offset = 0;
  uint64_t table_entries = 0;
  int entry_size = 4;
  uint64_t pixel_offset = 0;
  uint64_t pixel_bytes = 0;  // uncompressed size of the pixel array
  PixelFormat format = PixelFormat::pfDevice;
};

// A core header, or an info header of 40 bytes or more: the fields of the
// 40-byte header are read and whatever a longer one adds past them is skipped
// (only the masks of a header that holds them are read). Whether a file's
// header size fits in the file is checked where the size is used.
bool KnownHeaderSize(uint32_t size) { return size == kCoreHeaderSize || size >= kInfoHeaderSize; }

// Bit-field masks lie inside a header long enough to hold them (52 bytes and
// up: the red, green and blue masks follow the 40-byte fields), except the
// 64-byte OS/2 header, whose extra fields are no masks; after any other.
bool MasksInsideHeader(uint32_t size) {
  return size >= kInfoHeaderSize + kMaskBytes && size != kOs2HeaderSize;
}

bool ValidDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool ValidCompression(uint32_t compression, int bits) {
  switch (compression) {
    case kBiRgb: return true;
    case kBiRle8: return bits == 8;
    case kBiRle4: return bits == 4;
    case kBiBitFields: return bits == 16 || bits == 32;
    default: return false;
  }
}

// Each mask non-empty, one run of bits inside the pixel, none overlapping.
bool ValidMasks(const uint32_t masks[3], int bits) {
  const uint32_t pixel = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  for (int i = 0; i < 3; ++i) {
    uint32_t m = masks[i];
    if (m == 0 || (m & ~pixel) != 0) return false;
    uint32_t run = m >> LowestSetBit(m);
    if ((run & (run + 1)) != 0) return false;
  }
  return (masks[0] & masks[1]) == 0 && (masks[0] & masks[2]) == 0 && (masks[1] & masks[2]) == 0;
}

PixelFormat FormatOf(const BmpLayout& l) {
  switch (l.bits) {
    case 1: return PixelFormat::pf1bit;
    case 4: return PixelFormat::pf4bit;
    case 8: return PixelFormat::pf8bit;
    case 24: return PixelFormat::pf24bit;
    case 16: {
      if (l.compression != kBiBitFields) return PixelFormat::pf15bit;
      uint32_t m565[3];
      StandardMasks(PixelFormat::pf16bit, m565);
      if (std::equal(l.masks, l.masks + 3, m565)) return PixelFormat::pf16bit;
      return PixelFormat::pfCustom;
    }
    default: return l.compression == kBiBitFields ? PixelFormat::pfCustom : PixelFormat::pf32bit;
  }
}

// Reads the header fields into l; throws on a layout we do not read.
void ParseHeaders(ByteReader& r, BmpLayout& l) {
  uint16_t planes = 0;
  if (l.core) {
    l.width = ReadU16(r);
    l.height = ReadU16(r);
    planes = ReadU16(r);
    l.bits = ReadU16(r);
  } else {
    l.width = ReadI32(r);
    l.height = ReadI32(r);
    planes = ReadU16(r);
    l.bits = ReadU16(r);
    l.compression = ReadU32(r);
    Skip(r, 4);  // image size: derived from the other fields instead
    l.x_ppm = ReadI32(r);
    l.y_ppm = ReadI32(r);
  }
  if (!r.ok) throw StreamReadError();
  if (planes != 1 || !ValidDepth(l.bits) || !ValidCompression(l.compression, l.bits))
    throw BitmapNotValid();
  if (l.width <= 0 || l.height == 0 || l.height == INT32_MIN) throw BitmapNotValid();
  if (l.height < 0) {
    l.top_down = true;
    l.height = -l.height;
  }
  // Run-length data always runs bottom-up.
  if (l.top_down && (l.compression == kBiRle8 || l.compression == kBiRle4)) throw BitmapNotValid();
  l.pixel_bytes =
      StrideFor(static_cast<uint64_t>(l.width), l.bits) * static_cast<uint64_t>(l.height);
  if (l.pixel_bytes > kMaxImageBytes) throw BitmapNotValid();
}

BmpLayout ParseLayout(const uint8_t* head, size_t head_size, uint64_t file_size) {
  if (file_size < kFileHeaderSize) throw StreamReadError();
  if (head[0] != 'B' || head[1] != 'M') throw BitmapNotValid();
  ByteReader r = MakeReader(head, head_size);
  Skip(r, 10);
  const uint32_t data_offset = ReadU32(r);
  BmpLayout l;
  l.header_size = ReadU32(r);
  if (!r.ok) throw StreamReadError();
  if (!KnownHeaderSize(l.header_size)) throw BitmapNotValid();
  l.core = l.header_size == kCoreHeaderSize;
  ByteReader header =
      MakeReader(head, std::min<size_t>(head_size, kFileHeaderSize + l.header_size));
  Seek(header, kFileHeaderSize + 4);
  if (file_size < kFileHeaderSize + l.header_size) throw StreamReadError();
  ParseHeaders(header, l);
  uint32_t colors_used = 0;
  if (!l.core) {
    Seek(header, kFileHeaderSize + 32);
    colors_used = ReadU32(header);
  }

  l.table_offset = kFileHeaderSize + l.header_size;
  if (l.compression == kBiBitFields) {
    const bool after_header = !MasksInsideHeader(l.header_size);
    ByteReader m = MakeReader(head, head_size);
    Seek(m, after_header ? l.table_offset : kFileHeaderSize + kInfoHeaderSize);
    for (uint32_t& mask : l.masks) mask = ReadU32(m);
    if (!m.ok) throw StreamReadError();
    if (!ValidMasks(l.masks, l.bits)) throw BitmapNotValid();
    if (after_header) l.table_offset += kMaskBytes;
  }

  l.entry_size = l.core ? 3 : 4;
  const bool implied = colors_used == 0;
  l.table_entries = !implied ? colors_used : l.bits <= 8 ? uint64_t{1} << l.bits : 0;
  uint64_t table_end = l.table_offset + l.table_entries * static_cast<uint64_t>(l.entry_size);
  if (implied && data_offset >= l.table_offset + static_cast<uint64_t>(l.entry_size) &&
      data_offset < table_end) {
    l.table_entries = (data_offset - l.table_offset) / static_cast<uint64_t>(l.entry_size);
    table_end = l.table_offset + l.table_entries * static_cast<uint64_t>(l.entry_size);
  }
  if (table_end > file_size) throw StreamReadError();
  l.pixel_offset = data_offset >= table_end && data_offset < file_size ? data_offset : table_end;
  if (l.compression == kBiRle8 || l.compression == kBiRle4) {
    const uint64_t pixels = static_cast<uint64_t>(l.width) * static_cast<uint64_t>(l.height);
    const uint64_t code_bytes = file_size - l.pixel_offset;  // pixel_offset <= file_size
    // pixels > code_bytes x kRlePixelsPerCodeByte, without the product.
    if (pixels > kRleAnySizePixels && (pixels - 1) / kRlePixelsPerCodeByte >= code_bytes)
      throw BitmapNotValid();
  }
  l.format = FormatOf(l);
  return l;
}

void ReadColorTable(const ByteSource& source, const BmpLayout& l, PixelStore& s) {
  size_t n = static_cast<size_t>(std::min<uint64_t>(l.table_entries, kMaxTableEntries));
  uint8_t table[kMaxTableEntries * 4];
  if (!ReadSource(source, l.table_offset, table, n * static_cast<size_t>(l.entry_size)))
    throw StreamReadError();
  s.palette.entries.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* e = table + i * static_cast<size_t>(l.entry_size);
    s.palette.entries[i] = PaletteEntry{e[2], e[1], e[0], 0};
  }
  s.has_palette = l.bits <= 8 || n > 0;
}

// Decodes RLE8 or RLE4 codes into the zeroed, bottom-up pixels of s.
void DecodeRle(const uint8_t* data, size_t size, PixelStore& s) {
  const int bits = s.bits;
  int x = 0, y = 0;
  size_t pos = 0;
  while (y < s.height && size - pos >= 2) {
    const int n = data[pos], c = data[pos + 1];
    pos += 2;
    uint8_t* row = PixelBase(s) + static_cast<size_t>(y) * s.stride;
    if (n > 0) {  // a run: n pixels of c (RLE4: its two nibbles by turns)
      for (int k = 0; k < n && x < s.width; ++k, ++x)
        PutIndex(row, bits, x, bits == 8 ? c : (k & 1) ? c & 15 : c >> 4);
    } else if (c == 0) {  // end of line
      x = 0;
      ++y;
    } else if (c == 1) {  // end of bitmap
      break;
    } else if (c == 2) {  // delta
      if (size - pos < 2) break;
      x = std::min(x + data[pos], s.width);
      y += data[pos + 1];
      pos += 2;
    } else {  // c literal pixels, padded to a 16-bit boundary
      size_t bytes = bits == 8 ? static_cast<size_t>(c) : (static_cast<size_t>(c) + 1) / 2;
      size_t have = std::min(bytes, size - pos);
      int pixels =
          static_cast<int>(bits == 8 ? have : std::min<size_t>(static_cast<size_t>(c), have * 2));
      for (int k = 0; k < pixels && x < s.width; ++k, ++x) {
        int v = bits == 8 ? data[pos + k]
                : (k & 1) ? data[pos + k / 2] & 15
                          : data[pos + k / 2] >> 4;
        PutIndex(row, bits, x, v);
      }
      if (have < bytes) break;
      pos += std::min(bytes + (bytes & 1), size - pos);
    }
  }
}

// Padding bytes of a file's rows need not be zero; ours are.
void ClearRowPadding(PixelStore& s) {
  const size_t used = UsedRowBytes(s);
  if (used == s.stride) return;
  for (int y = 0; y < s.height; ++y) std::memset(RowAt(s, y) + used, 0, s.stride - used);
}

}  // namespace

PixelStore DecodeBmp(const ByteSource& source) {
  PixelStore s;
  if (source.size == 0) return s;
  uint8_t head[kHeadBytes];
  const size_t head_size = static_cast<size_t>(std::min<uint64_t>(source.size, kHeadBytes));
  if (!ReadSource(source, 0, head, head_size)) throw StreamReadError();
  const BmpLayout l = ParseLayout(head, head_size, source.size);

  s.width = l.width;
  s.height = l.height;
  s.format = l.format;
  s.bits = l.bits;
  if (l.compression == kBiBitFields) std::copy(l.masks, l.masks + 3, s.masks);
  else StandardMasks(l.format, s.masks);
  s.top_down = l.top_down;
  s.core_header = l.core;
  s.x_ppm = l.x_ppm;
  s.y_ppm = l.y_ppm;
  ReadColorTable(source, l, s);

  const bool rle = l.compression == kBiRle8 || l.compression == kBiRle4;
  if (!rle && l.pixel_bytes > source.size - l.pixel_offset) throw StreamReadError();
  std::vector<uint8_t> codes;
  if (rle) {
    codes.resize(static_cast<size_t>(source.size - l.pixel_offset));
    if (!ReadSource(source, l.pixel_offset, codes.data(), codes.size())) throw StreamReadError();
  }
  if (!AllocatePixels(s)) throw ImageTooLarge();
  if (rle) {
    DecodeRle(codes.data(), codes.size(), s);
  } else {
    if (!ReadSource(source, l.pixel_offset, PixelBase(s), static_cast<size_t>(l.pixel_bytes)))
      throw StreamReadError();
    ClearRowPadding(s);
  }
  return s;
}

bool ReadBmpSize(const ByteSource& source, int& width, int& height) {
  if (source.size == 0) return false;
  uint8_t head[kHeadBytes];
  const size_t head_size = static_cast<size_t>(std::min<uint64_t>(source.size, kHeadBytes));
  if (!ReadSource(source, 0, head, head_size)) return false;
  try {
    const BmpLayout l = ParseLayout(head, head_size, source.size);
    width = l.width;
    height = l.height;
    return true;
  } catch (const Error&) {
    return false;
  }
}

size_t EncodeBmpHeaders(const PixelStore& s, uint8_t* out) {
  const bool masks = s.format == PixelFormat::pf16bit || s.format == PixelFormat::pfCustom;
  const bool core = s.core_header && !masks && s.width <= 0xFFFF && s.height <= 0xFFFF;
  size_t entries = s.has_palette ? std::min(s.palette.entries.size(), kMaxTableEntries) : 0;
  // A core header has no colour count: its readers expect the full table.
  if (core && s.bits <= 8) entries = size_t{1} << s.bits;
  const size_t entry_size = core ? 3 : 4;
  const uint32_t header_size = core ? kCoreHeaderSize : kInfoHeaderSize;
  const size_t offset =
      kFileHeaderSize + header_size + (masks ? kMaskBytes : 0) + entries * entry_size;
  const uint32_t image_size = static_cast<uint32_t>(PixelBytes(s));  // at most kMaxImageBytes

  std::memset(out, 0, offset);
  out[0] = 'B';
  out[1] = 'M';
  PutU32(out + 2, static_cast<uint32_t>(offset) + image_size);
  PutU32(out + 10, static_cast<uint32_t>(offset));
  uint8_t* h = out + kFileHeaderSize;
  PutU32(h, header_size);
  if (core) {
    PutU16(h + 4, static_cast<uint16_t>(s.width));
    PutU16(h + 6, static_cast<uint16_t>(s.height));
    PutU16(h + 8, 1);
    PutU16(h + 10, static_cast<uint16_t>(s.bits));
  } else {
    PutU32(h + 4, static_cast<uint32_t>(s.width));
    PutU32(h + 8, static_cast<uint32_t>(s.top_down ? -s.height : s.height));
    PutU16(h + 12, 1);
    PutU16(h + 14, static_cast<uint16_t>(s.bits));
    PutU32(h + 16, masks ? kBiBitFields : kBiRgb);
    PutU32(h + 20, image_size);
    PutU32(h + 24, static_cast<uint32_t>(s.x_ppm));
    PutU32(h + 28, static_cast<uint32_t>(s.y_ppm));
    PutU32(h + 32, static_cast<uint32_t>(entries));
  }
  uint8_t* p = h + header_size;
  if (masks) {
    for (uint32_t m : s.masks) {
      PutU32(p, m);
      p += 4;
    }
  }
  for (size_t i = 0; i < entries && i < s.palette.entries.size(); ++i) {
    const PaletteEntry& e = s.palette.entries[i];
    p[i * entry_size] = e.blue;
    p[i * entry_size + 1] = e.green;
    p[i * entry_size + 2] = e.red;
  }
  return offset;
}

}  // namespace talvo
