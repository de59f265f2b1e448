// The frame import behind -w: an 8-bit image written over the second frame of
// a resource, in place.
#pragma once

#include <cstdint>
#include <string>

#include "resfile/patch_journal.h"
#include "resfile/resource_records.h"

namespace talvo {

enum class FrameImportOutcome {
  Written,
  NoResFile,        // res_file is not an existing file; nothing was opened
  CannotLock,       // res_file cannot be opened and locked for writing
  RollbackRefused,  // an earlier import must be rolled back first and cannot be (rollback says why)
  NoFrame,          // the file ends before the second frame does
  FrameMismatch,    // the frame is not 8-bit, or not the image's size
  CannotRead,       // the frame's old bytes could not be read
  WriteFailed,      // the write itself failed (write.reason)
  JournalNotRemoved,  // written, but its journal stays: the old frame was put back (write.reason)
};

struct [[nodiscard]] FrameImportResult {
  FrameImportOutcome outcome = FrameImportOutcome::Written;
  bool converted = false;  // the image was not 8-bit and was mapped to the halftone palette
  int image_width = 0;
  int image_height = 0;
  FrameHeader frame;              // the second frame's header, once it was found
  OpenRolledBackResult rollback;  // what was found of earlier imports
  JournaledWriteResult write;     // where the journal went, and why not elsewhere
};

// Loads font_file, brings it to 8 bits and overwrites the pixel rows and the
// palette of the second frame of resource res_id in res_file under a rollback
// journal (patch_journal.h), first rolling back an import cut short; frame_id
// is not used. The journal lies beside res_file or, where it cannot, in
// state_folder (empty: none). Every outcome leaves the frame wholly old or wholly new: after
// WriteFailed the old bytes are put back, at once or by the next run. Errors
// reading font_file's headers are thrown before res_file is opened; errors
// loading its pixels or converting it are thrown once the frame has been
// found to match, with res_file unchanged.
FrameImportResult WriteFontToRes(const std::string& res_file, int32_t res_id, int32_t frame_id,
                                 const std::string& font_file, const std::string& state_folder);

}  // namespace talvo
