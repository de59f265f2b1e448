// The frame import behind -w: an 8-bit image written over the second frame of
// a resource, in place.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// Loads font_file, brings it to 8 bits and overwrites the pixel rows and the
// palette of the second frame of resource res_id in res_file under a rollback
// journal (patch_journal.h), first rolling back an import cut short; frame_id
// is not used. Returns false with nothing printed when res_file is missing.
// Prints "Write File Fail." and returns false, the file unchanged, when the
// file cannot be opened and locked for writing, ends before the second frame
// does, or that frame is not 8-bit or not the size font_file declares; also
// when the write itself fails (the old bytes are then put back, at once or by
// the next run). Errors reading font_file's headers are thrown before res_file
// is opened; errors loading its pixels or converting it are thrown once the
// frame has been found to match, with res_file unchanged.
bool WriteFontToRes(const std::string& res_file, int32_t res_id, int32_t frame_id,
                    const std::string& font_file);

}  // namespace talvo
