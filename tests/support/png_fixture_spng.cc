/*
 * Decodes an in-memory PNG into 8-bit RGB bytes through libspng for pixel checks. On any failure
 * it carries libspng's message and no pixels.
 */
#include <spng.h>

#include "support/png_fixture.h"

namespace talvo_test {

Bgr DecodedPng::At(int x, int y) const {
  // Each pixel takes three bytes and rows are packed with no gap: at width 4, pixel (2, 1) starts
  // at 3 * (1 * 4 + 2) = 18.
  const size_t at = 3 * (static_cast<size_t>(y) * width + x);
  return Bgr{rgb[at + 2], rgb[at + 1], rgb[at]};
}

DecodedPng DecodePng(const std::vector<uint8_t>& file) {
  DecodedPng png;
  spng_ctx* ctx = spng_ctx_new(0);
  if (ctx == nullptr) {
    png.error = "no context";
    return png;
  }
  spng_ihdr ihdr{};
  size_t size = 0;
  int err = spng_set_png_buffer(ctx, file.data(), file.size());
  // Each step runs only while err is still 0, so the code reported is that of the first call that
  // failed.
  if (err == 0) err = spng_get_ihdr(ctx, &ihdr);
  if (err == 0) err = spng_decoded_image_size(ctx, SPNG_FMT_RGB8, &size);
  if (err == 0) {
    png.rgb.resize(size);
    err = spng_decode_image(ctx, png.rgb.data(), size, SPNG_FMT_RGB8, 0);
  }
  spng_ctx_free(ctx);
  if (err != 0) {
    png.error = spng_strerror(err);
    png.rgb.clear();
    return png;
  }
  png.ok = true;
  png.width = static_cast<int>(ihdr.width);
  png.height = static_cast<int>(ihdr.height);
  png.bit_depth = ihdr.bit_depth;
  png.color_type = ihdr.color_type;
  return png;
}

}  // namespace talvo_test
