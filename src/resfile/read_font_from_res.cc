#include "resfile/read_font_from_res.h"

#include <algorithm>
#include <vector>

#include "base/errors.h"

#include "os/file_io.h"

#include "image/palette.h"
#include "image/raster_image.h"

#include "resfile/frame_walk.h"
#include "resfile/patch_journal.h"

namespace talvo {

namespace {

// Finds the frame and, for an 8-bit one, reads its rows. Saved when all
// holds; otherwise what stood in the way.
ReadFontFromResOutcome ReadExportFrame(const LockedFile& file, int32_t res_id, int32_t frame_id,
                                       const std::vector<TornDoubt>& doubts, TornDoubt& doubt,
                                       FrameHeader& header, std::vector<uint8_t>& rows) {
  uint64_t size;
  if (!FileSize(file, size)) return ReadFontFromResOutcome::CannotRead;
  ByteSource source = SourceFromFile(file, size);
  uint32_t offset;
  ResourceHeader resource;
  if (!ReadResourceOffset(source, res_id, offset) || !ReadResourceKind(source, offset, resource) ||
      resource.kind != kImageResourceKind) {
    return ReadFontFromResOutcome::NoImageResource;
  }
  FrameLocation frame;
  if (!LocateExportFrame(source, res_id, frame_id, frame))
    return ReadFontFromResOutcome::FramePastEnd;
  header = frame.header;
  // The frame's bytes, header to palette: a doubt over any of them is one over the picture.
  const uint64_t start = frame.position;
  const uint64_t end = start + FrameSize(header);
  for (const TornDoubt& d : doubts) {
    if (frame_id >= 1 && d.length > 0 && d.offset < end && start < d.offset + d.length) {
      doubt = d;
      return ReadFontFromResOutcome::MayBeTorn;
    }
  }
  if (header.bits_per_pixel != 8) return ReadFontFromResOutcome::Saved;  // no pixel bytes are read
  // The rows were checked to lie inside the file, so this is at most its size.
  rows.resize(static_cast<size_t>(FrameRowBytes(header)));
  if (!ReadSource(source, uint64_t{frame.position} + kFrameHeaderSize, rows.data(), rows.size()))
    return ReadFontFromResOutcome::CannotRead;
  return ReadFontFromResOutcome::Saved;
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

ReadFontFromResResult ReadFontFromRes(const std::string& res_file, const std::string& font_file,
                                      int32_t res_id, int32_t frame_id,
                                      const std::string& state_folder,
                                      const std::string& keep_folder) {
  ReadFontFromResResult result;
  if (!FileExists(res_file)) {
    result.outcome = ReadFontFromResOutcome::NoResFile;
    return result;
  }
  LockedFile file;
  result.rollback = OpenRolledBack(res_file, state_folder, LockMode::Shared, file);
  if (result.rollback.outcome != OpenRolledBackOutcome::Opened) {
    result.outcome = result.rollback.outcome == OpenRolledBackOutcome::CannotOpen
                         ? ReadFontFromResOutcome::CannotLock
                         : ReadFontFromResOutcome::RollbackRefused;
    return result;
  }
  FrameHeader header;
  std::vector<uint8_t> rows;
  result.outcome =
      ReadExportFrame(file, res_id, frame_id, result.rollback.doubts, result.doubt, header, rows);
  if (result.outcome != ReadFontFromResOutcome::Saved) return result;
  CloseLocked(file);
  try {
    RasterImage image;
    BuildFrameImage(image, header, rows);
    result.saved_in_place = image.SaveToFile(font_file, keep_folder).in_place;
  } catch (const Error& e) {
    result.outcome = ReadFontFromResOutcome::SaveFailed;
    result.error_kind = e.Kind();
    result.reason = e.what();
  } catch (const std::exception& e) {
    result.outcome = ReadFontFromResOutcome::SaveFailed;
    result.reason = e.what();
  }
  result.empty = result.outcome == ReadFontFromResOutcome::Saved && frame_id <= 0;
  return result;
}

}  // namespace talvo
