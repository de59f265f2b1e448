#include "resfile/read_font_from_res.h"

#include <algorithm>
#include <vector>

#include "os/file_io.h"

#include "image/palette.h"
#include "image/raster_image.h"

#include "resfile/frame_walk.h"
#include "resfile/patch_journal.h"

namespace talvo {

namespace {

// Finds the frame and, for an 8-bit one, reads its rows. False on every
// refusal and on any read that does not fill its bytes.
bool ReadExportFrame(const LockedFile& file, int32_t res_id, int32_t frame_id, FrameHeader& header,
                     std::vector<uint8_t>& rows) {
  uint64_t size;
  FrameLocation frame;
  if (!FileSize(file, size)) return false;
  ByteSource source = SourceFromFile(file, size);
  if (!LocateExportFrame(source, res_id, frame_id, frame)) return false;
  header = frame.header;
  if (header.bits_per_pixel != 8) return true;  // no pixel bytes are read
  // The rows were checked to lie inside the file, so this is at most its size.
  rows.resize(static_cast<size_t>(FrameRowBytes(header)));
  return ReadSource(source, uint64_t{frame.position} + kFrameHeaderSize, rows.data(), rows.size());
}

// Sets the depth of an exported frame; a depth the format has no image for
// keeps the format of a new image.
void SetExportFormat(RasterImage& image, uint8_t bits_per_pixel) {
  if (bits_per_pixel == 8) image.SetPixelFormat(PixelFormat::pf8bit);
  if (bits_per_pixel == 24) image.SetPixelFormat(PixelFormat::pf24bit);
  if (bits_per_pixel == 32) image.SetPixelFormat(PixelFormat::pf32bit);
}

// Builds the image of a frame: white, or the 8-bit rows (top row first, no
// padding between them) under the gray ramp.
void BuildFrameImage(RasterImage& image, const FrameHeader& header,
                     const std::vector<uint8_t>& rows) {
  image.SetWidth(header.width);
  image.SetHeight(header.height);
  SetExportFormat(image, header.bits_per_pixel);
  if (header.bits_per_pixel != 8) return;
  image.SetPalette(&GrayRamp());
  if (image.Width() == 0 || image.Height() == 0) return;  // an image without pixels
  for (int y = 0; y < header.height; ++y) {
    const uint8_t* row = rows.data() + size_t{header.width} * static_cast<size_t>(y);
    std::copy(row, row + header.width, image.ScanLine(y));
  }
}

}  // namespace

bool ReadFontFromRes(const std::string& res_file, const std::string& font_file, int32_t res_id,
                     int32_t frame_id, Rollback* rollback, bool* saved_in_place) {
  if (!FileExists(res_file)) return false;
  LockedFile file;
  Rollback found = Rollback::None;
  const bool opened = OpenRolledBack(res_file, LockMode::Shared, file, found);
  if (rollback != nullptr) *rollback = found;
  if (!opened) return false;
  FrameHeader header;
  std::vector<uint8_t> rows;
  if (!ReadExportFrame(file, res_id, frame_id, header, rows)) return false;
  CloseLocked(file);
  RasterImage image;
  BuildFrameImage(image, header, rows);
  const FileResult saved = image.SaveToFile(font_file);
  if (saved_in_place != nullptr) *saved_in_place = saved.in_place;
  return true;
}

}  // namespace talvo
