// Run-length decoding with declared sizes up to the limit the codec puts on
// them: the input chooses the depth and the size, the rest of it is the codes.
// Whatever loads has the declared size; a size past the limit never loads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/errors.h"

#include "image/raster_image.h"

namespace {

// The codec's limit (bmp_codec.cc): any size up to this many pixels, beyond
// it at most this many pixels a byte of codes.
constexpr uint64_t kAnySizePixels = uint64_t{1} << 20;
constexpr uint64_t kPixelsPerCodeByte = 128;
constexpr size_t kChoiceBytes = 5;

void Put(std::vector<uint8_t>& v, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kChoiceBytes) return 0;
  const int bits = (data[0] & 1) ? 4 : 8;
  const size_t code_bytes = size - kChoiceBytes;
  const uint64_t limit = std::max(kAnySizePixels, kPixelsPerCodeByte * code_bytes);
  // A width up to 65535, then a height that brings the size up to a little
  // past the limit, so that both sides of it are reached.
  const uint32_t width = 1 + (uint32_t{data[1]} | uint32_t{data[2]} << 8) % 65535;
  const uint64_t most_rows = limit / width + 2;
  const uint32_t height =
      1 + static_cast<uint32_t>((uint32_t{data[3]} | uint32_t{data[4]} << 8) % most_rows);

  const uint32_t entries = 1u << bits;
  const uint32_t offset = 14 + 40 + 4 * entries;
  std::vector<uint8_t> f = {'B', 'M'};
  Put(f, offset + static_cast<uint32_t>(code_bytes), 4);
  Put(f, 0, 4);
  Put(f, offset, 4);
  Put(f, 40, 4);
  Put(f, width, 4);
  Put(f, height, 4);
  Put(f, 1, 2);
  Put(f, static_cast<uint32_t>(bits), 2);
  Put(f, bits == 8 ? 1 : 2, 4);
  Put(f, static_cast<uint32_t>(code_bytes), 4);
  for (int i = 0; i < 4; ++i) Put(f, 0, 4);
  for (uint32_t i = 0; i < entries; ++i) Put(f, i * 0x010101u, 4);
  f.insert(f.end(), data + kChoiceBytes, data + size);

  talvo::RasterImage image;
  try {
    image.LoadFromMemory(f.data(), f.size());
  } catch (const talvo::Error&) {
    return 0;
  }
  const uint64_t pixels = uint64_t{width} * height;
  if (pixels > limit) __builtin_trap();
  if (image.Width() != static_cast<int>(width) || image.Height() != static_cast<int>(height))
    __builtin_trap();
  return 0;
}
