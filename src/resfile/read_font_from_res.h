// The frame export behind -r: one frame of a resource saved as a BMP file.
#pragma once

#include <cstdint>
#include <string>

#include "base/errors.h"

#include "resfile/patch_journal.h"

namespace talvo {

enum class ReadFontFromResOutcome {
  Saved,
  NoResFile,        // res_file is not an existing file; nothing was opened
  CannotLock,       // res_file cannot be opened and locked for reading
  RollbackRefused,  // an earlier import must be rolled back first and cannot be (rollback says why)
  NoImageResource,  // res_id lies past the index table, or its resource is not of Kind 2
  FramePastEnd,     // the file ends before the frame's header or rows do
  CannotRead,       // the frame's rows could not be read
  MayBeTorn,        // a journal set aside says an import cut short may have torn the frame
                    // (doubt): nothing was saved
  SaveFailed,       // the image services refused (error_kind, reason): font_file is as it was
};

struct [[nodiscard]] ReadFontFromResResult {
  ReadFontFromResOutcome outcome = ReadFontFromResOutcome::Saved;
  bool empty = false;             // Saved: frame_id 0 or below saved an empty file
  bool saved_in_place = false;    // Saved: font_file written over in place, not atomically
  OpenRolledBackResult rollback;  // what was found of earlier imports
  TornDoubt doubt;                // MayBeTorn: the journal that says so, and its region
  ErrorKind error_kind = ErrorKind::Other;  // SaveFailed: the kind of the image services' error
  std::string reason;                       // SaveFailed: its message
};

// Saves frame frame_id (counted from 1) of resource res_id in res_file to
// font_file: an 8-bit frame with its pixel values and the gray ramp as its
// colour table, a 24- or 32-bit frame as a white image of its size and depth,
// any other depth as a white image in the format of a new image; frame_id 0 or
// below saves an empty file. An import cut short is rolled back first
// (patch_journal.h; journals are also looked for in state_folder unless it is
// empty); a frame that a journal set aside says may be torn is not saved; a
// font_file that must be written over in place keeps its old bytes in
// keep_folder meanwhile, as SafeWriteFile says. Throws nothing: every failure
// is an outcome, and leaves font_file neither created nor changed.
ReadFontFromResResult ReadFontFromRes(const std::string& res_file, const std::string& font_file,
                                      int32_t res_id, int32_t frame_id,
                                      const std::string& state_folder,
                                      const std::string& keep_folder = std::string());

}  // namespace talvo
