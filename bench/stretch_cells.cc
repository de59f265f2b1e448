// The time of one cell of a font sheet stretched from its glyph canvas with a
// plan made once (what -m does per code), for shapes of each path: the
// shipped SimplifiedChineseCell (58 x 58 into 24, areas), its bold sister
// (60), a whole ratio (72, boxes), an enlargement (16) and the 58 from a
// 32-bit canvas. Prints the best of several rounds, in microseconds a cell.
//
// Build by hand from the repository root, after the main build:
//
//   g++ -O2 -std=c++17 -Isrc bench/stretch_cells.cc build/libtalvo_image.a
//       build/libtalvo_os.a build/libtalvo_base.a -o build/stretch_cells
//   (one command line)
//   build/stretch_cells
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "image/raster_image.h"
#include "image/stretch.h"

namespace {

using talvo::PixelFormat;
using talvo::RasterImage;

// A w x h image of pseudo-random bytes at the given format.
RasterImage Noise(int w, int h, PixelFormat format) {
  RasterImage image;
  image.SetWidth(w);
  image.SetHeight(h);
  image.SetPixelFormat(format);
  uint32_t seed = 1;
  for (int y = 0; y < h; ++y)
    for (size_t x = 0; x < image.RowBytes(); ++x) {
      seed = seed * 1103515245u + 12345u;
      image.ScanLine(y)[x] = static_cast<uint8_t>(seed >> 16);
    }
  return image;
}

struct Shape {
  const char* what;
  int canvas;      // side of the glyph canvas
  int x, y, side;  // the square part taken
  int cell;
  PixelFormat format;  // of the canvas
};

}  // namespace

int main() {
  const Shape shapes[] = {
      {"58 -> 24 (areas)", 64, 5, 0, 58, 24, PixelFormat::pf24bit},
      {"60 -> 24 (areas)", 66, 6, 2, 60, 24, PixelFormat::pf24bit},
      {"72 -> 24 (boxes)", 72, 0, 0, 72, 24, PixelFormat::pf24bit},
      {"16 -> 24 (enlarged)", 48, 0, 0, 16, 24, PixelFormat::pf24bit},
      {"58 -> 24, 32-bit canvas", 64, 5, 0, 58, 24, PixelFormat::pf32bit},
  };
  constexpr int kCells = 10000, kRounds = 15;
  for (const Shape& s : shapes) {
    const RasterImage canvas = Noise(s.canvas, s.canvas, s.format);
    RasterImage sheet = Noise(16 * s.cell, 16 * s.cell, PixelFormat::pf24bit);
    talvo::StretchRects r;
    r.dst_w = r.dst_h = r.dst_width = r.dst_height = s.cell;
    r.dst_bits = 24;
    r.src_x = s.x;
    r.src_y = s.y;
    r.src_w = r.src_h = s.side;
    r.src_width = r.src_height = s.canvas;
    r.src_bits = canvas.BitsPerPixel();
    r.has_source = true;
    const talvo::StretchPlanPtr plan = talvo::PlanStretch(r);
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kCells; ++i)
        (void)talvo::ApplyStretch(*plan, sheet, i % 16 * s.cell, i / 16 % 16 * s.cell, canvas);
      const std::chrono::duration<double, std::micro> took =
          std::chrono::steady_clock::now() - start;
      if (round == 0 || took.count() < best) best = took.count();
    }
    std::printf("%-26s %6.2f us a cell\n", s.what, best / kCells);
  }
  return 0;
}
