#include "zoom/zoom_image.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "base/errors.h"

#include "os/file_io.h"

#include "image/raster_image.h"
#include "image/stretch.h"

namespace talvo {

namespace {

// The outcome that an error of this kind makes of a step.
ZoomOutcome OutcomeOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::FileOpen: return ZoomOutcome::CannotOpen;
    case ErrorKind::BitmapNotValid:
    case ErrorKind::StreamRead: return ZoomOutcome::NotValid;
    case ErrorKind::OutOfResources: return ZoomOutcome::OutOfMemory;
    case ErrorKind::InvalidPixelFormat: return ZoomOutcome::FormatNotSet;
    case ErrorKind::FileCreate:
    case ErrorKind::StreamWrite: return ZoomOutcome::SaveFailed;
    case ErrorKind::InvalidNumber:
    case ErrorKind::Registry:
    case ErrorKind::IniFile:
    case ErrorKind::CodePage:
    case ErrorKind::Font:
    case ErrorKind::Other: break;
  }
  return ZoomOutcome::Failed;
}

// The outcome of an error thrown while step was done to file. The result
// names the file apart, so an error about that file keeps only its reason.
ZoomResult FromError(const Error& e, const std::string& file, const char* step) {
  ZoomResult r;
  r.file = file;
  r.step = step;
  r.reason = e.Subject() == file ? e.Reason() : std::string(e.what());
  r.outcome = OutcomeOf(e.Kind());
  return r;
}

ZoomResult Outcome(ZoomOutcome outcome, const std::string& file, const char* step = "") {
  ZoomResult r;
  r.outcome = outcome;
  r.file = file;
  r.step = step;
  return r;
}

// Runs one step of an operation, turning whatever it throws into a result;
// Saved when it went through.
template <typename Step>
ZoomResult Try(const std::string& file, const char* step, Step&& run) {
  try {
    run();
    return {};
  } catch (const Error& e) {
    return FromError(e, file, step);
  } catch (const std::bad_alloc&) {
    return Outcome(ZoomOutcome::OutOfMemory, file, step);
  } catch (const std::length_error&) {
    return Outcome(ZoomOutcome::OutOfMemory, file, step);
  } catch (const std::exception& e) {
    ZoomResult r = Outcome(ZoomOutcome::Failed, file, step);
    r.reason = e.what();
    return r;
  }
}

// The stretch reports memory that runs out instead of throwing it.
ZoomResult Stretched(const StretchResult& s, const std::string& file) {
  if (s.outcome == StretchOutcome::OutOfMemory)
    return Outcome(ZoomOutcome::OutOfMemory, file, "scaling the rectangle");
  return {};
}

// The target takes the source's format, then its palette (or loses its own).
ZoomResult TakeSourceFormat(RasterImage& target, const RasterImage& source,
                            const std::string& dst_file) {
  return Try(dst_file, "converting to the source's format", [&] {
    target.SetPixelFormat(source.Format());
    target.SetPalette(source.HasPalette() ? &source.GetPalette() : nullptr);
  });
}

bool Failed(const ZoomResult& r) { return r.outcome != ZoomOutcome::Saved; }

// Saves target as dst_file, saying whether it had to be written in place.
ZoomResult Saved(const RasterImage& target, const std::string& dst_file,
                 const std::string& keep_folder) {
  bool in_place = false;
  ZoomResult r = Try(dst_file, "saving",
                     [&] { in_place = target.SaveToFile(dst_file, keep_folder).in_place; });
  r.file = dst_file;
  r.saved_in_place = in_place;
  return r;
}

}  // namespace

ZoomResult ZoomImageRect(const std::string& src_file, const std::string& dst_file, int32_t dst_x,
                         int32_t dst_y, int32_t dst_w, int32_t dst_h, int32_t src_x, int32_t src_y,
                         int32_t src_w, int32_t src_h, const std::string& keep_folder) {
  if (!FileExists(src_file)) return Outcome(ZoomOutcome::SourceMissing, src_file);
  if (!FileExists(dst_file)) return Outcome(ZoomOutcome::TargetMissing, dst_file);
  RasterImage source;
  RasterImage target;
  ZoomResult r = Try(src_file, "loading", [&] { source.LoadFromFile(src_file); });
  if (Failed(r)) return r;
  // Held from the load to the save's rename, so that another run copying
  // into the same file works on this one's result instead of losing it.
  LockedFile held;
  const FileResult locked = LockForUpdate(dst_file, kUpdateLockWaitMs, held);
  if (!locked) {
    r = Outcome(ZoomOutcome::CannotLock, dst_file);
    r.reason = DescribeFailure(locked);
    return r;
  }
  r = Try(dst_file, "loading", [&] {
    target.LoadFromOpenFile(held, dst_file);
    EndReading(held);
  });
  if (Failed(r)) return r;
  r = Try(dst_file, "converting to 24 bits", [&] { target.SetPixelFormat(PixelFormat::pf24bit); });
  if (Failed(r)) return r;
  r = Stretched(
      HalftoneStretch(target, dst_x, dst_y, dst_w, dst_h, source, src_x, src_y, src_w, src_h),
      dst_file);
  if (Failed(r)) return r;
  r = TakeSourceFormat(target, source, dst_file);
  if (Failed(r)) return r;
  return Saved(target, dst_file, keep_folder);
}

ZoomResult ZoomImageSize(const std::string& src_file, const std::string& dst_file,
                         int32_t new_width, int32_t new_height, const std::string& keep_folder) {
  if (!FileExists(src_file)) return Outcome(ZoomOutcome::SourceMissing, src_file);
  // An image holds no pixels while either size is 0, so a negative other size
  // makes no difference there; beside a non-zero size it is refused.
  if (new_width == 0 || new_height == 0) {
    new_width = new_width < 0 ? 0 : new_width;
    new_height = new_height < 0 ? 0 : new_height;
  } else if (new_width < 0 || new_height < 0) {
    return Outcome(ZoomOutcome::NegativeSize, dst_file);
  }
  RasterImage source;
  RasterImage target;
  ZoomResult r = Try(src_file, "loading", [&] { source.LoadFromFile(src_file); });
  if (Failed(r)) return r;
  r = Try(dst_file, "creating the new image", [&] {
    target.SetWidth(new_width);
    target.SetHeight(new_height);
    target.SetPixelFormat(PixelFormat::pf24bit);
  });
  if (Failed(r)) return r;
  r = Stretched(HalftoneStretch(target, 0, 0, new_width, new_height, source, 0, 0, source.Width(),
                                source.Height()),
                dst_file);
  if (Failed(r)) return r;
  r = TakeSourceFormat(target, source, dst_file);
  if (Failed(r)) return r;
  return Saved(target, dst_file, keep_folder);
}

}  // namespace talvo
