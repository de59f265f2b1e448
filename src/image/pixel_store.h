// The pixels of a raster image and what it keeps of the file it came from.
// Rows are stored as a BMP file stores them (bottom-up unless loaded top-down,
// each padded to four bytes), so that a load or a save moves the whole pixel
// array in one read or one write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "os/large_block.h"

#include "image/palette.h"
#include "image/pixel_format.h"

namespace talvo {

// The largest pixel array an image may hold. The biggest pictures the tool
// meets (a full CJK font sheet of some 22000 cells of 48 pixels at 32 bits,
// an 8000 x 6000 screenshot at 32 bits) take about 200 MB; 1 GiB leaves room
// for them and refuses, before anything is allocated, sizes that a 32-bit
// build could not address or a small machine could not hold.
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 30;

// Bytes kept free in front of the pixels: the largest file header, info
// header, masks and 256-entry colour table we write (14 + 40 + 12 + 1024),
// rounded up, so that a save hands the file one contiguous block.
constexpr size_t kHeaderRoom = 2048;

struct FreeBytes {
  void operator()(uint8_t* p) const { ReleaseBytes(p); }
};

struct PixelStore {
  int width = 0;  // as set; the image holds pixels only while both are > 0
  int height = 0;
  PixelFormat format = PixelFormat::pfDevice;
  int bits = 32;                  // bits a pixel in memory
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue of a 16- or 32-bit bit-field layout
  bool has_palette = false;       // colour table of an indexed image, or an attached palette
  Palette palette;
  // What a loaded file keeps until the image is converted.
  bool top_down = false;
  bool core_header = false;
  int32_t x_ppm = 0;
  int32_t y_ppm = 0;
  // kHeaderRoom bytes, then stride x height bytes of pixels; null without pixels.
  std::unique_ptr<uint8_t, FreeBytes> block;
  size_t stride = 0;
};

// Bytes a stored row takes: width x bits rounded up to whole 32-bit words.
uint64_t StrideFor(uint64_t width, int bits);

// Gives store a zeroed pixel array for its width, height and bits. False
// (store unchanged) when the size exceeds kMaxImageBytes or memory runs out.
bool AllocatePixels(PixelStore& store);

// Gives the block of a store with pixels room for bytes of pixels, keeping
// what it held (the stride is the caller's to set). False, store unchanged,
// when memory runs out.
bool ResizePixelBlock(PixelStore& store, uint64_t bytes);

inline bool HasPixels(const PixelStore& s) { return s.block != nullptr; }
inline uint8_t* PixelBase(const PixelStore& s) { return s.block.get() + kHeaderRoom; }
inline size_t PixelBytes(const PixelStore& s) {
  return HasPixels(s) ? s.stride * static_cast<size_t>(s.height) : 0;
}
// Row 0 is the top row whatever the stored order.
inline uint8_t* RowAt(const PixelStore& s, int row) {
  size_t stored = s.top_down ? static_cast<size_t>(row) : static_cast<size_t>(s.height - 1 - row);
  return PixelBase(s) + stored * s.stride;
}
// Bytes of a row that hold pixels (the rest up to the stride is padding).
inline size_t UsedRowBytes(const PixelStore& s) {
  return static_cast<size_t>((static_cast<uint64_t>(s.width) * static_cast<uint64_t>(s.bits) + 7) /
                             8);
}

// Copies everything but the pixels: size, format, masks, palette and file form.
void CopyDescription(const PixelStore& from, PixelStore& to);

}  // namespace talvo
