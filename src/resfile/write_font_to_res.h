// The frame import behind -w: an 8-bit image written over the second frame of
// a resource, in place.
#pragma once

#include <cstdint>
#include <string>

#include "resfile/resource_records.h"

namespace talvo {

enum class FrameImportOutcome {
  Written,
  NoResFile,      // res_file is not an existing file; nothing was opened
  CannotLock,     // res_file cannot be opened and locked for writing
  NoFrame,        // the file ends before the second frame does
  FrameMismatch,  // the frame is not 8-bit, or not the image's size
  WriteFailed,    // the write itself failed
};

struct FrameImportResult {
  FrameImportOutcome outcome = FrameImportOutcome::Written;
  bool converted = false;  // the image was not 8-bit and was mapped to the halftone palette
  int image_width = 0;
  int image_height = 0;
  FrameHeader frame;       // the second frame's header, once it was found
};

// Loads font_file, brings it to 8 bits and overwrites the pixel rows and the
// palette of the second frame of resource res_id in res_file; frame_id is not
// used. Every outcome but WriteFailed leaves res_file unchanged. Errors
// loading or converting font_file are thrown before res_file is opened.
FrameImportResult WriteFontToRes(const std::string& res_file, int32_t res_id, int32_t frame_id,
                                 const std::string& font_file);

}  // namespace talvo
