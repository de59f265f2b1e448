/*
 * Sizes, allocates and copies the pixel memory of a PixelStore: StrideFor gives the padded row
 * length, AllocatePixels and ResizePixelBlock keep each block within kMaxImageBytes with
 * kHeaderRoom bytes in front, and CopyDescription carries everything but the pixels.
 */
#include "image/pixel_store.h"

#include "os/large_block.h"

namespace talvo {

uint64_t StrideFor(uint64_t width, int bits) {
  // Width 3 at 24 bits: (72 + 31) / 32 = 3 words, 12 bytes; width 10 at 1 bit: 4 bytes.
  return (width * static_cast<uint64_t>(bits) + 31) / 32 * 4;
}

bool AllocatePixels(PixelStore& store) {
  if (store.width <= 0 || store.height <= 0 || store.bits <= 0) return false;
  uint64_t stride = StrideFor(static_cast<uint64_t>(store.width), store.bits);
  uint64_t bytes = stride * static_cast<uint64_t>(store.height);  // both below 2^37
  if (bytes > kMaxImageBytes) return false;
  uint8_t* block = AllocateZeroedBytes(kHeaderRoom + static_cast<size_t>(bytes));
  if (block == nullptr) return false;
  store.block.reset(block);
  store.stride = static_cast<size_t>(stride);
  return true;
}

bool ResizePixelBlock(PixelStore& store, uint64_t bytes) {
  if (bytes > kMaxImageBytes) return false;
  // Released first because the resize may move or free the block; on failure the old block is
  // taken back so the store keeps its pixels.
  uint8_t* old = store.block.release();
  uint8_t* block = ResizeBytes(old, kHeaderRoom + static_cast<size_t>(bytes));
  store.block.reset(block != nullptr ? block : old);
  return block != nullptr;
}

void CopyDescription(const PixelStore& from, PixelStore& to) {
  to.width = from.width;
  to.height = from.height;
  to.format = from.format;
  to.bits = from.bits;
  for (int i = 0; i < 3; ++i) to.masks[i] = from.masks[i];
  to.has_palette = from.has_palette;
  to.palette = from.palette;
  to.top_down = from.top_down;
  to.core_header = from.core_header;
  to.x_ppm = from.x_ppm;
  to.y_ppm = from.y_ppm;
}

}  // namespace talvo
