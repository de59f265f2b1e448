#include "resfile/frame_walk.h"

#include <limits>

namespace talvo {

namespace {

// pos + n as a position of the format. Positions are 32-bit, so a sum beyond
// that range lies past the end of every file the format can describe.
bool Advance(uint32_t pos, uint64_t n, uint32_t& out) {
  uint64_t sum = uint64_t{pos} + n;
  if (sum > std::numeric_limits<uint32_t>::max()) return false;
  out = static_cast<uint32_t>(sum);
  return true;
}

bool ReadFrameHeaderAt(const ByteSource& source, uint32_t pos, FrameHeader& out) {
  uint8_t bytes[kFrameHeaderSize];
  if (!ReadSource(source, pos, bytes, sizeof bytes)) return false;
  ByteReader r = MakeReader(bytes, sizeof bytes);
  return ReadFrameHeader(r, out);
}

}  // namespace

bool ReadResourceOffset(const ByteSource& source, int32_t res_id, uint32_t& offset) {
  uint8_t bytes[kIndexEntrySize];
  if (!ReadSource(source, IndexEntryPosition(res_id), bytes, sizeof bytes)) return false;
  ByteReader r = MakeReader(bytes, sizeof bytes);
  IndexEntry entry;
  if (!ReadIndexEntry(r, entry)) return false;
  offset = entry.resource_offset;
  return true;
}

bool ReadResourceKind(const ByteSource& source, uint32_t offset, ResourceHeader& header) {
  uint32_t pos;
  if (!Advance(offset, kResourceHeaderTailStart, pos)) return false;
  uint8_t bytes[kResourceHeaderTailSize];
  if (!ReadSource(source, pos, bytes, sizeof bytes)) return false;
  ByteReader r = MakeReader(bytes, sizeof bytes);
  return ReadResourceHeaderTail(r, header);
}

bool WalkToFrame(const ByteSource& source, uint32_t offset, int32_t frame_id, FrameLocation& out) {
  FrameLocation at;
  if (!Advance(offset, kResourceHeaderSize, at.position)) return false;
  // Each step moves at least one header forward and must find its header
  // inside the file, so a huge FrameID ends at the end of the file.
  for (int64_t n = 1; n <= frame_id; ++n) {
    if (n > 1 && !Advance(at.position, FrameSize(at.header), at.position)) return false;
    if (!ReadFrameHeaderAt(source, at.position, at.header)) return false;
  }
  out = at;
  return true;
}

bool LocateExportFrame(const ByteSource& source, int32_t res_id, int32_t frame_id,
                       FrameLocation& out) {
  uint32_t offset;
  ResourceHeader resource;
  FrameLocation at;
  if (!ReadResourceOffset(source, res_id, offset) || !ReadResourceKind(source, offset, resource) ||
      resource.kind != kImageResourceKind || !WalkToFrame(source, offset, frame_id, at)) {
    return false;
  }
  // Checked before any pixel memory exists, so a header claiming a huge image
  // in a small file costs nothing.
  if (!LiesInside(source, uint64_t{at.position} + kFrameHeaderSize, FrameRowBytes(at.header))) {
    return false;
  }
  out = at;
  return true;
}

bool LocateImportFrame(const ByteSource& source, int32_t res_id, FrameLocation& out) {
  uint32_t offset;
  FrameLocation first, second;
  if (!ReadResourceOffset(source, res_id, offset) || !WalkToFrame(source, offset, 1, first)) {
    return false;
  }
  // The first frame is taken to be 8-bit whatever its header says.
  uint64_t first_size =
      kFrameHeaderSize + uint64_t{first.header.width} * first.header.height + kFramePaletteSize;
  if (!Advance(first.position, first_size, second.position) ||
      !ReadFrameHeaderAt(source, second.position, second.header) ||
      !LiesInside(source, second.position, FrameSize(second.header))) {
    return false;
  }
  out = second;
  return true;
}

}  // namespace talvo
