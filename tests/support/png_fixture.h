// PNG files read back with libspng, a decoder independent of the encoder the
// tool writes with (Linux tests only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/palette.h"

#include "support/bmp_fixture.h"

namespace talvo_test {

struct DecodedPng {
  bool ok = false;
  std::string error;  // the decoder's message when not ok
  int width = 0;
  int height = 0;
  int bit_depth = 0;
  int color_type = 0;        // as the file's header says (2: RGB)
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, top row first
  Bgr At(int x, int y) const;
};

// Decodes file, checking every chunk's CRC.
DecodedPng DecodePng(const std::vector<uint8_t>& file);

// True when a decoded pixel is the colour the tool drew with.
inline bool SameColour(Bgr pixel, talvo::Rgb colour) {
  return pixel.r == colour.red && pixel.g == colour.green && pixel.b == colour.blue;
}

}  // namespace talvo_test
