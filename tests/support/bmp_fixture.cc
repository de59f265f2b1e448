/*
 * Builds BMP files byte by byte from a BmpSpec and reads fields and pixels back at their fixed
 * offsets: a 14-byte file header, a 40-byte info header, then the colour table. MakeBmp writes
 * every integer little-endian through Put16 and Put32, pads each row to a multiple of 4 bytes, and
 * stores rows bottom-up unless top_down is set. BmpPixel reverses that layout, so a file from
 * MakeBmp gives back the spec's colours.
 */
#include "support/bmp_fixture.h"

#include <cstdlib>

namespace talvo_test {

namespace {

// Low byte first, as BMP stores its integers.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

// Palette entry i is gray i, so an index n reads back as gray n.
BmpSpec GrayRampBmp(int width, int height, uint8_t gray) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bits = 8;
  for (int i = 0; i < 256; ++i) {
    const uint8_t v = static_cast<uint8_t>(i);
    s.palette.push_back({v, v, v});
  }
  s.indices.assign(static_cast<size_t>(width) * height, gray);
  return s;
}

std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
  // Rows are padded to whole 32-bit words; for example, width 3 at 24 bits is (72 + 31) / 32 * 4 =
  // 12 bytes, 9 of pixels and 3 of padding.
  const uint32_t stride = (static_cast<uint32_t>(s.width) * s.bits + 31) / 32 * 4;
  const uint32_t table = static_cast<uint32_t>(s.palette.size()) * 4;
  // 54 is 14 header bytes plus 40 info-header bytes, and the colour table follows them.
  const uint32_t offset = 54 + table;
  const uint32_t image = stride * static_cast<uint32_t>(s.height);
  std::vector<uint8_t> out{'B', 'M'};
  Put32(out, offset + image);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(s.width));
  // A negative height marks top-down row order.
  Put32(out, static_cast<uint32_t>(s.top_down ? -s.height : s.height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(s.bits));
  // 0 here means no compression.
  Put32(out, 0);
  Put32(out, image);
  Put32(out, static_cast<uint32_t>(s.x_ppm));
  Put32(out, static_cast<uint32_t>(s.y_ppm));
  // The number of colours used is the palette size, and 0 important colours means all of them.
  Put32(out, static_cast<uint32_t>(s.palette.size()));
  Put32(out, 0);
  for (const Bgr& c : s.palette) {
    // Each table entry is blue, green, red and a zero byte, giving the 4 bytes an entry that table
    // counts.
    out.insert(out.end(), {c.b, c.g, c.r, 0});
  }
  for (int i = 0; i < s.height; ++i) {
    // Bottom-up files store the bottom row first, so with height 2 the first stored row is y = 1.
    int y = s.top_down ? i : s.height - 1 - i;
    size_t start = out.size();
    for (int x = 0; x < s.width; ++x) {
      size_t at = static_cast<size_t>(y) * s.width + x;
      if (s.bits == 8) {
        out.push_back(s.indices[at]);
      } else {
        const Bgr& c = s.pixels[at];
        out.insert(out.end(), {c.b, c.g, c.r});
        if (s.bits == 32) out.push_back(0);
      }
    }
    // Zero bytes fill the row out to stride.
    out.resize(start + stride, 0);
  }
  return out;
}

int32_t BmpField32(const std::vector<uint8_t>& b, size_t o) {
  // The top byte is widened to unsigned before the shift so that bit 31 is not set through a
  // signed int.
  return static_cast<int32_t>(b.at(o) | b.at(o + 1) << 8 | b.at(o + 2) << 16 |
                              static_cast<uint32_t>(b.at(o + 3)) << 24);
}

uint16_t BmpField16(const std::vector<uint8_t>& b, size_t o) {
  return static_cast<uint16_t>(b.at(o) | b.at(o + 1) << 8);
}

Bgr BmpPixel(const std::vector<uint8_t>& b, int x, int y) {
  // Width, height, bit depth and pixel offset sit at byte offsets 18, 22, 28 and 10.
  const int width = BmpField32(b, 18);
  const int height = BmpField32(b, 22);
  const int bits = BmpField16(b, 28);
  const size_t offset = static_cast<size_t>(BmpField32(b, 10));
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const int row = height < 0 ? y : height - 1 - y;
  // For 32 bits x * bits / 8 is 4x, so the fourth byte of each pixel is skipped.
  const size_t at = offset + static_cast<size_t>(row) * stride + static_cast<size_t>(x) * bits / 8;
  if (bits == 8) {
    // The colour table is taken to start at 54, right after a 40-byte info header.
    size_t entry = 54 + 4 * static_cast<size_t>(b.at(at));
    return Bgr{b.at(entry), b.at(entry + 1), b.at(entry + 2)};
  }
  return Bgr{b.at(at), b.at(at + 1), b.at(at + 2)};
}

}  // namespace talvo_test
