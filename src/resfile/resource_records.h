// The records of the game's resource file, as far as this tool reads and
// writes them. Everything is little-endian; positions are absolute offsets
// from the start of the file and fit in 32 bits (files of 4 GiB and more are
// outside the format).
#pragma once

#include <cstdint>

#include "base/byte_reader.h"

#include "image/palette.h"

namespace talvo {

// Bytes 0-15 belong to the game; the index table starts right after them.
constexpr uint32_t kIndexTableStart = 16;
constexpr uint32_t kIndexEntrySize = 8;
// The tool reads only the second half of a resource header, where Kind is.
constexpr uint32_t kResourceHeaderSize = 16;
constexpr uint32_t kResourceHeaderTailStart = 8;
constexpr uint32_t kResourceHeaderTailSize = 8;
constexpr uint32_t kFrameHeaderSize = 8;
// 256 entries of red, green, blue and a fourth byte; only 8-bit frames have one.
constexpr uint32_t kFramePaletteEntries = 256;
constexpr uint32_t kFramePaletteSize = 4 * kFramePaletteEntries;
// The Kind of a resource whose frames are images the export understands.
constexpr uint8_t kImageResourceKind = 2;
// The fourth byte of every palette entry the import writes.
constexpr uint8_t kFramePaletteFourthByte = 0xFF;

struct IndexEntry {
  uint32_t resource_offset = 0;  // R: where the resource's header starts
};

struct ResourceHeader {
  uint8_t kind = 0;
};

struct FrameHeader {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bits_per_pixel = 0;
};

// Entry i gives the colour of pixel value i; flags holds the fourth byte.
struct FramePalette {
  PaletteEntry entries[kFramePaletteEntries];
};

// Where ResID's IndexEntry lies, in the format's unsigned 32-bit arithmetic:
// a negative ResID wraps round like any other. Never fails.
uint32_t IndexEntryPosition(int32_t res_id);

// Each reader takes its record's bytes from r and returns false, with out
// untouched, when r runs out before the record ends.
bool ReadIndexEntry(ByteReader& r, IndexEntry& out);
// Reads the 8 bytes that start at offset 8 of a resource header.
bool ReadResourceHeaderTail(ByteReader& r, ResourceHeader& out);
bool ReadFrameHeader(ByteReader& r, FrameHeader& out);
bool ReadFramePalette(ByteReader& r, FramePalette& out);

// The 1024 bytes of a palette, red first. Never fails.
void WriteFramePalette(const FramePalette& palette, uint8_t out[kFramePaletteSize]);

// Bytes of pixel rows: Width x Height x (BitsPerPixel div 8), so a depth below
// 8 has none. Exact (64-bit), never wraps.
uint64_t FrameRowBytes(const FrameHeader& header);
// Bytes the whole frame takes: header, rows and, at 8 bits, the palette. Exact.
uint64_t FrameSize(const FrameHeader& header);

}  // namespace talvo
