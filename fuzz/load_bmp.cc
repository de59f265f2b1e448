// Loads arbitrary bytes as a BMP. Whatever loads must save and load again to
// the same bytes, and survive conversion and a stretch.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/errors.h"

#include "image/raster_image.h"
#include "image/stretch.h"

namespace {

// Conversions of larger images only cost time without reaching new code.
constexpr int64_t kMaxConvertedPixels = int64_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using talvo::PixelFormat;
  talvo::RasterImage image;
  try {
    image.LoadFromMemory(data, size);
  } catch (const talvo::Error&) {
    return 0;
  }
  if (int64_t{image.Width()} * image.Height() > kMaxConvertedPixels) return 0;

  std::vector<uint8_t> saved = image.EncodeBmp();
  talvo::RasterImage again;
  again.LoadFromMemory(saved.data(), saved.size());
  if (again.EncodeBmp() != saved) __builtin_trap();

  talvo::RasterImage target;
  target.SetWidth(7);
  target.SetHeight(5);
  target.SetPixelFormat(PixelFormat::pf24bit);
  // Whatever the stretch says of itself, it reads and writes inside both images.
  (void)talvo::HalftoneStretch(target, -1, 0, 9, 5, again, 1, again.Height(), again.Width(),
                               -again.Height());
  if (image.Format() != PixelFormat::pfCustom) target.SetPixelFormat(image.Format());
  target.SetPalette(image.HasPalette() ? &image.GetPalette() : nullptr);
  image.SetPixelFormat(PixelFormat::pf8bit);
  image.SetPalette(&talvo::GrayRamp());
  return 0;
}
