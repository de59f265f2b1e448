#include "zoom/zoom_image.h"

#include <exception>

#include "base/errors.h"

#include "os/file_io.h"

#include "image/raster_image.h"
#include "image/stretch.h"

namespace talvo {

namespace {

// The target takes the source's format, then its palette (or loses its own).
void TakeSourceFormat(RasterImage& target, const RasterImage& source) {
  target.SetPixelFormat(source.Format());
  target.SetPalette(source.HasPalette() ? &source.GetPalette() : nullptr);
}

bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

bool MissingFile(const std::string& path, std::string* error) {
  return Fail(error, "\"" + path + "\" is not an existing file");
}

}  // namespace

bool ZoomImageRect(const std::string& src_file, const std::string& dst_file, int32_t dst_x,
                   int32_t dst_y, int32_t dst_w, int32_t dst_h, int32_t src_x, int32_t src_y,
                   int32_t src_w, int32_t src_h, std::string* error, bool* saved_in_place) {
  if (!FileExists(src_file)) return MissingFile(src_file, error);
  if (!FileExists(dst_file)) return MissingFile(dst_file, error);
  try {
    RasterImage source;
    RasterImage target;
    source.LoadFromFile(src_file);
    // Held from the load to the save's rename, so that another run copying
    // into the same file works on this one's result instead of losing it.
    LockedFile held;
    FileResult locked = LockForUpdate(dst_file, kUpdateLockWaitMs, held);
    if (!locked) return Fail(error, FileOpenError(dst_file, DescribeFailure(locked)).what());
    target.LoadFromOpenFile(held, dst_file);
    EndReading(held);
    target.SetPixelFormat(PixelFormat::pf24bit);
    HalftoneStretch(target, dst_x, dst_y, dst_w, dst_h, source, src_x, src_y, src_w, src_h);
    TakeSourceFormat(target, source);
    const FileResult saved = target.SaveToFile(dst_file);
    if (saved_in_place != nullptr) *saved_in_place = saved.in_place;
    return true;
  } catch (const std::exception& e) {
    return Fail(error, e.what());
  }
}

bool ZoomImageSize(const std::string& src_file, const std::string& dst_file, int32_t new_width,
                   int32_t new_height, std::string* error, bool* saved_in_place) {
  if (!FileExists(src_file)) return MissingFile(src_file, error);
  if (new_width < 0 || new_height < 0) return Fail(error, "a new size cannot be negative");
  try {
    RasterImage source;
    RasterImage target;
    source.LoadFromFile(src_file);
    target.SetWidth(new_width);
    target.SetHeight(new_height);
    target.SetPixelFormat(PixelFormat::pf24bit);
    HalftoneStretch(target, 0, 0, new_width, new_height, source, 0, 0, source.Width(),
                    source.Height());
    TakeSourceFormat(target, source);
    const FileResult saved = target.SaveToFile(dst_file);
    if (saved_in_place != nullptr) *saved_in_place = saved.in_place;
    return true;
  } catch (const std::exception& e) {
    return Fail(error, e.what());
  }
}

}  // namespace talvo
