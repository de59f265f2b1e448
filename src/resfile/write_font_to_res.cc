#include "resfile/write_font_to_res.h"

#include <algorithm>
#include <vector>

#include "os/file_io.h"

#include "image/bmp_codec.h"
#include "image/palette.h"
#include "image/raster_image.h"

#include "resfile/frame_walk.h"
#include "resfile/patch_journal.h"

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
// unpadded, then the 1024 palette bytes.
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

// Finds the second frame and checks that it is 8-bit, of the image's size,
// and that every byte to be written (its rows, then its palette) lies inside
// the file; pos is where the rows start. Written when all holds.
FrameImportOutcome FindMatchingFrame(const LockedFile& file, int32_t res_id,
                                     FrameImportResult& result, uint64_t& pos) {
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
  pos = uint64_t{frame.position} + kFrameHeaderSize;
  if (!LiesInside(source, pos, FrameRowBytes(frame.header) + kFramePaletteSize))
    return FrameImportOutcome::NoFrame;
  return FrameImportOutcome::Written;
}

// The size font_file declares, from its headers alone; false when they cannot
// be read, and the full load then says why.
bool DeclaredSize(const std::string& font_file, int& width, int& height) {
  LockedFile file;
  uint64_t size = 0;
  return OpenLocked(font_file, LockMode::Shared, file) && FileSize(file, size) &&
         ReadBmpSize(SourceFromFile(file, size), width, height);
}

}  // namespace

FrameImportResult WriteFontToRes(const std::string& res_file, int32_t res_id, int32_t /*frame_id*/,
                                 const std::string& font_file, const std::string& state_folder) {
  FrameImportResult result;
  if (!FileExists(res_file)) {
    result.outcome = FrameImportOutcome::NoResFile;
    return result;
  }
  RasterImage image;
  // The frame is matched against the size the image declares before its
  // pixels are decoded, so that an image of the wrong size costs no memory.
  const bool declared = DeclaredSize(font_file, result.image_width, result.image_height);
  if (!declared) {
    image.LoadFromFile(font_file);  // throws why the headers cannot be read
    result.image_width = image.Width();
    result.image_height = image.Height();
  }
  LockedFile file;
  result.rollback = OpenRolledBack(res_file, state_folder, LockMode::Exclusive, file);
  if (result.rollback.outcome != OpenRolledBackOutcome::Opened) {
    result.outcome = result.rollback.outcome == OpenRolledBackOutcome::CannotOpen
                         ? FrameImportOutcome::CannotLock
                         : FrameImportOutcome::RollbackRefused;
    return result;
  }
  uint64_t pos = 0;
  result.outcome = FindMatchingFrame(file, res_id, result, pos);
  if (result.outcome != FrameImportOutcome::Written) return result;
  if (declared) image.LoadFromFile(font_file);
  if (image.Format() != PixelFormat::pf8bit) {
    image.SetPixelFormat(PixelFormat::pf8bit);
    result.converted = true;
  }
  // The file may have changed since its headers were read.
  if (image.Width() != result.image_width || image.Height() != result.image_height) {
    result.image_width = image.Width();
    result.image_height = image.Height();
    result.outcome = FrameImportOutcome::FrameMismatch;
    return result;
  }
  const std::vector<uint8_t> bytes = FrameBytesOf(image);
  result.write = JournaledWrite(res_file, state_folder, file, pos, bytes.data(), bytes.size());
  switch (result.write.outcome) {
    case JournaledWriteOutcome::Written:
    case JournaledWriteOutcome::WrittenWithoutJournal: break;
    case JournaledWriteOutcome::CannotRead: result.outcome = FrameImportOutcome::CannotRead; break;
    case JournaledWriteOutcome::WriteFailed:
      result.outcome = FrameImportOutcome::WriteFailed;
      break;
    case JournaledWriteOutcome::JournalNotRemoved:
      result.outcome = FrameImportOutcome::JournalNotRemoved;
      break;
  }
  return result;
}

}  // namespace talvo
