// Finding a resource and its frames inside a resource file. Every record is
// read whole or not at all: a record that would run past the end of the file
// makes the search fail, so nothing is ever built from a short read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os/byte_source.h"

#include "resfile/resource_records.h"

namespace talvo {

// A frame: where its FrameHeader starts, and that header.
struct FrameLocation {
  uint32_t position = 0;
  FrameHeader header;
};

// R, the ResourceOffset of ResID's IndexEntry; false past the end.
bool ReadResourceOffset(const ByteSource& source, int32_t res_id, uint32_t& offset);
// The Kind of the resource at offset; false past the end.
bool ReadResourceKind(const ByteSource& source, uint32_t offset, ResourceHeader& header);

// Walks from the first frame of the resource at offset to frame frame_id,
// reading each header on the way. frame_id 0 or below reads no header and
// gives the first frame's position with an all-zero header. False when a
// header lies past the end of the file or a position leaves the 32-bit range.
bool WalkToFrame(const ByteSource& source, uint32_t offset, int32_t frame_id, FrameLocation& out);

// The frame the export saves: ResID's resource must have Kind 2 and the
// frame's pixel rows must lie inside the file. False otherwise.
bool LocateExportFrame(const ByteSource& source, int32_t res_id, int32_t frame_id,
                       FrameLocation& out);

// The frame the import overwrites: the second frame of ResID's resource,
// found as if the first frame were 8-bit (the import trusts that). Neither
// Kind nor the first frame's depth is looked at. False when any byte of that
// frame, its rows and palette included, lies past the end.
bool LocateImportFrame(const ByteSource& source, int32_t res_id, FrameLocation& out);

}  // namespace talvo
