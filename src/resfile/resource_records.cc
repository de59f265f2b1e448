/*
 * Decodes and encodes the resource file's fixed records and works out frame sizes from a frame
 * header. Each reader takes its fields from r in order, skips the bytes it does not use, and
 * writes to out only once it knows no read ran short.
 */
#include "resfile/resource_records.h"

namespace talvo {

// For example, res_id 3 gives 16 + 8 × 3 = 40, and res_id -1 wraps round to 8.
uint32_t IndexEntryPosition(int32_t res_id) {
  // Unsigned arithmetic on purpose: the format's positions are 32-bit and wrap.
  return kIndexTableStart + kIndexEntrySize * static_cast<uint32_t>(res_id);
}

bool ReadIndexEntry(ByteReader& r, IndexEntry& out) {
  uint32_t offset = ReadU32(r);
  Skip(r, 4);  // belongs to the game
  if (!r.ok) return false;
  out.resource_offset = offset;
  return true;
}

bool ReadResourceHeaderTail(ByteReader& r, ResourceHeader& out) {
  Skip(r, 4);
  uint8_t kind = ReadU8(r);
  Skip(r, 3);
  if (!r.ok) return false;
  out.kind = kind;
  return true;
}

bool ReadFrameHeader(ByteReader& r, FrameHeader& out) {
  FrameHeader h;
  h.width = ReadU16(r);
  h.height = ReadU16(r);
  h.bits_per_pixel = ReadU8(r);
  Skip(r, 3);
  if (!r.ok) return false;
  out = h;
  return true;
}

bool ReadFramePalette(ByteReader& r, FramePalette& out) {
  // Need checks all 1024 bytes first, so the loop cannot run short even though it writes straight
  // into out.
  if (!Need(r, kFramePaletteSize)) return false;
  for (PaletteEntry& e : out.entries) {
    e.red = ReadU8(r);
    e.green = ReadU8(r);
    e.blue = ReadU8(r);
    e.flags = ReadU8(r);
  }
  return true;
}

void WriteFramePalette(const FramePalette& palette, uint8_t out[kFramePaletteSize]) {
  for (uint32_t i = 0; i < kFramePaletteEntries; ++i) {
    const PaletteEntry& e = palette.entries[i];
    out[4 * i] = e.red;
    out[4 * i + 1] = e.green;
    out[4 * i + 2] = e.blue;
    out[4 * i + 3] = e.flags;
  }
}

uint64_t FrameRowBytes(const FrameHeader& header) {
  // Widening to 64 bits first keeps the product from wrapping. For example, 10 × 4 at 24 bits
  // gives 120 bytes, while at 4 bits it gives 0.
  return uint64_t{header.width} * header.height * (header.bits_per_pixel / 8u);
}

uint64_t FrameSize(const FrameHeader& header) {
  // For example, an 8-bit 10 × 4 frame takes 8 + 40 + 1024 = 1072 bytes.
  uint64_t palette = header.bits_per_pixel == 8 ? kFramePaletteSize : 0;
  return kFrameHeaderSize + FrameRowBytes(header) + palette;
}

}  // namespace talvo
