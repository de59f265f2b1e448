// -z: scaling BMP rectangles and whole BMPs with the halftone stretch. Both
// operations throw nothing: every outcome but Saved leaves DstFile as it was,
// and the result carries what a message about it needs. A DstFile that must
// be written over in place keeps its old bytes in keep_folder meanwhile
// (SafeWriteFile).
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

enum class ZoomOutcome {
  Saved,
  SourceMissing,  // SrcFile is not an existing file; nothing was loaded
  TargetMissing,  // DstFile is not an existing file (rectangle copy); nothing was loaded
  CannotOpen,     // file cannot be opened for reading (reason)
  NotValid,       // file is not a BMP the loader reads (reason: the loader's words)
  CannotLock,     // DstFile cannot be locked for the update, or another run holds it
  NegativeSize,   // a new size below 0 while the other is not 0 (whole-image scaling)
  FormatNotSet,   // the source's pixel format cannot be given to the result
  OutOfMemory,    // memory ran out (step: what was being done)
  SaveFailed,     // DstFile cannot be created or written (reason)
  Failed,         // any other error of the image services (reason)
};

struct [[nodiscard]] ZoomResult {
  ZoomOutcome outcome = ZoomOutcome::Saved;
  std::string file;    // the file the outcome is about, where it is about one
  std::string step;    // OutOfMemory: what was being done
  std::string reason;  // CannotOpen, NotValid, CannotLock, SaveFailed, Failed: the system's or
                       // loader's words
  bool saved_in_place = false;  // Saved: DstFile written over in place, not atomically
};

// Copies the source rectangle of SrcFile into the destination rectangle of
// the existing DstFile and saves DstFile in SrcFile's format and palette; on
// any failure DstFile is left as it was.
ZoomResult ZoomImageRect(const std::string& src_file, const std::string& dst_file, int32_t dst_x,
                         int32_t dst_y, int32_t dst_w, int32_t dst_h, int32_t src_x, int32_t src_y,
                         int32_t src_w, int32_t src_h,
                         const std::string& keep_folder = std::string());

// Scales the whole of SrcFile to new_width x new_height and saves it as
// DstFile in SrcFile's format and palette. While either size is 0 the result
// holds no pixels and DstFile is saved empty (a negative other size counts as
// 0 then); a negative size beside a non-zero one is NegativeSize. On any
// failure DstFile is left as it was.
ZoomResult ZoomImageSize(const std::string& src_file, const std::string& dst_file,
                         int32_t new_width, int32_t new_height,
                         const std::string& keep_folder = std::string());

}  // namespace talvo
