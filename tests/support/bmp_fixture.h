// Small BMP files written byte by byte, independent of our own encoder, and
// read back with the field offsets of the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvo_test {

struct Bgr {
  uint8_t b, g, r;
};

inline bool operator==(Bgr x, Bgr y) { return x.b == y.b && x.g == y.g && x.r == y.r; }

struct BmpSpec {
  int width = 0;
  int height = 0;  // positive; top_down stores it negated
  int bits = 24;   // 8, 24 or 32
  bool top_down = false;
  int32_t x_ppm = 0;
  int32_t y_ppm = 0;
  std::vector<Bgr> palette;      // colour table (8-bit), 4 bytes an entry
  std::vector<Bgr> pixels;       // 24/32-bit, top row first
  std::vector<uint8_t> indices;  // 8-bit, top row first
};

std::vector<uint8_t> MakeBmp(const BmpSpec& spec);

// An 8-bit width x height image under the gray ramp (entry i is gray i),
// every pixel index gray.
BmpSpec GrayRampBmp(int width, int height, uint8_t gray = 0);

// Reads back the colour of pixel (x, y) (y = 0 at the top) of an uncompressed
// 8, 24 or 32-bit BMP with a 40-byte header.
Bgr BmpPixel(const std::vector<uint8_t>& bmp, int x, int y);
int32_t BmpField32(const std::vector<uint8_t>& bmp, size_t offset);
uint16_t BmpField16(const std::vector<uint8_t>& bmp, size_t offset);

}  // namespace talvo_test
