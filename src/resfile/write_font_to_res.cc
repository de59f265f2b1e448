#include "resfile/write_font_to_res.h"

#include <algorithm>
#include <vector>

#include "os/file_io.h"
#include "image/palette.h"
#include "image/raster_image.h"
#include "resfile/frame_walk.h"

namespace talvo {

namespace {

// The frame's palette from the image's colour table; entries the table lacks
// are black. Every fourth byte is the format's 0xFF.
FramePalette FramePaletteOf(const RasterImage& image) {
  PaletteEntry entries[kFramePaletteEntries] = {};
  GetPaletteEntries(image.GetPalette(), 0, kFramePaletteEntries, entries);
  FramePalette palette;
  for (uint32_t i = 0; i < kFramePaletteEntries; ++i) {
    palette.entries[i] = entries[i];
    palette.entries[i].flags = kFramePaletteFourthByte;
  }
  return palette;
}

// What lands in the frame after its header: the rows, top row first and
// unpadded, then the 1024 palette bytes. Built before the resource file is
// opened so that nothing can throw while it is.
std::vector<uint8_t> FrameBytesOf(const RasterImage& image) {
  size_t width = static_cast<size_t>(image.Width());
  size_t height = static_cast<size_t>(image.Height());
  std::vector<uint8_t> bytes(width * height + kFramePaletteSize);
  for (size_t y = 0; y < height && width > 0; ++y) {
    const uint8_t* row = image.ScanLine(static_cast<int>(y));
    std::copy(row, row + width, bytes.begin() + static_cast<ptrdiff_t>(y * width));
  }
  WriteFramePalette(FramePaletteOf(image), bytes.data() + width * height);
  return bytes;
}

// Finds the second frame, checks that it matches the image and that every
// byte to be written lies inside the file, then writes them all.
FrameImportOutcome PatchSecondFrame(const LockedFile& file, int32_t res_id,
                                    const std::vector<uint8_t>& bytes, FrameImportResult& result) {
  uint64_t size;
  FrameLocation frame;
  if (!FileSize(file, size)) return FrameImportOutcome::NoFrame;
  ByteSource source = SourceFromFile(file, size);
  if (!LocateImportFrame(source, res_id, frame)) return FrameImportOutcome::NoFrame;
  result.frame = frame.header;
  if (frame.header.width != result.image_width || frame.header.height != result.image_height ||
      frame.header.bits_per_pixel != 8) {
    return FrameImportOutcome::FrameMismatch;
  }
  uint64_t pos = uint64_t{frame.position} + kFrameHeaderSize;
  if (!LiesInside(source, pos, bytes.size())) return FrameImportOutcome::NoFrame;
  if (!WriteAt(file, pos, bytes.data(), bytes.size())) return FrameImportOutcome::WriteFailed;
  return FrameImportOutcome::Written;
}

}  // namespace

FrameImportResult WriteFontToRes(const std::string& res_file, int32_t res_id,
                                 int32_t /*frame_id*/, const std::string& font_file) {
  FrameImportResult result;
  if (!FileExists(res_file)) {
    result.outcome = FrameImportOutcome::NoResFile;
    return result;
  }
  RasterImage image;
  image.LoadFromFile(font_file);
  if (image.Format() != PixelFormat::pf8bit) {
    image.SetPixelFormat(PixelFormat::pf8bit);
    result.converted = true;
  }
  result.image_width = image.Width();
  result.image_height = image.Height();
  const std::vector<uint8_t> bytes = FrameBytesOf(image);
  LockedFile file;
  if (!OpenLocked(res_file, LockMode::Exclusive, file)) {
    result.outcome = FrameImportOutcome::CannotLock;
    return result;
  }
  result.outcome = PatchSecondFrame(file, res_id, bytes, result);
  return result;
}

}  // namespace talvo
