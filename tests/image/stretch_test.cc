// The halftone stretch against a direct computation of exact area means.
#include "image/stretch.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/raster_image.h"

#include "gtest/gtest.h"

namespace talvo {
namespace {

const Rgb kMarker{7, 77, 177};  // destination pixels not drawn keep this

// A w x h image of pseudo-random colours at the given format.
RasterImage Noise(int w, int h, PixelFormat format, uint32_t seed) {
  RasterImage image;
  image.SetWidth(w);
  image.SetHeight(h);
  image.SetPixelFormat(PixelFormat::pf24bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 3 * w; ++x) {
      seed = seed * 1103515245u + 12345u;
      image.ScanLine(y)[x] = static_cast<uint8_t>(seed >> 16);
    }
  image.SetPixelFormat(format);
  return image;
}

RasterImage Filled(int w, int h, PixelFormat format, Rgb color) {
  RasterImage image;
  image.SetWidth(w);
  image.SetHeight(h);
  image.SetPixelFormat(format);
  image.SetBrushColor(color);
  image.FillRect(0, 0, w, h);
  return image;
}

// Overlap of destination pixel i with source pixel j, in units of 1 / d.
int64_t Overlap(int64_t i, int64_t j, int64_t s, int64_t d) {
  int64_t lo = std::max(i * s, j * d), hi = std::min((i + 1) * s, (j + 1) * d);
  return hi > lo ? hi - lo : 0;
}

struct Rect {
  int x, y, w, h;
};

// What the stretch must leave in dst, straight from the definition: every
// destination pixel inside both the rectangle and the image gets the mean of
// the source area over it, black outside the source, rounded half up.
std::vector<Rgb> Expected(const RasterImage& before, const RasterImage& src, Rect d, Rect s) {
  std::vector<Rgb> out;
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x) out.push_back(before.PixelColor(x, y));
  if (d.w == 0 || d.h == 0 || s.w == 0 || s.h == 0) return out;
  const int64_t dw = std::llabs(d.w), dh = std::llabs(d.h), sw = std::llabs(s.w),
                sh = std::llabs(s.h);
  const int64_t dx0 = d.w < 0 ? int64_t{d.x} + d.w : d.x, dy0 = d.h < 0 ? int64_t{d.y} + d.h : d.y;
  const int64_t sx0 = s.w < 0 ? int64_t{s.x} + s.w : s.x, sy0 = s.h < 0 ? int64_t{s.y} + s.h : s.y;
  const bool mx = (d.w < 0) != (s.w < 0), my = (d.h < 0) != (s.h < 0);
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x) {
      int64_t i = x - dx0, k = y - dy0;
      if (i < 0 || i >= dw || k < 0 || k >= dh) continue;
      if (mx) i = dw - 1 - i;
      if (my) k = dh - 1 - k;
      int64_t sum[3] = {0, 0, 0};
      for (int64_t l = 0; l < sh; ++l)
        for (int64_t j = 0; j < sw; ++j) {
          int64_t w = Overlap(i, j, sw, dw) * Overlap(k, l, sh, dh);
          if (w == 0) continue;
          Rgb c = src.PixelColor(static_cast<int>(sx0 + j), static_cast<int>(sy0 + l));
          sum[0] += c.red * w;
          sum[1] += c.green * w;
          sum[2] += c.blue * w;
        }
      const int64_t total = sw * sh;
      uint8_t c[3];
      for (int ch = 0; ch < 3; ++ch)
        c[ch] = static_cast<uint8_t>((2 * sum[ch] + total) / (2 * total));
      out[static_cast<size_t>(y) * before.Width() + x] = Rgb{c[0], c[1], c[2]};
    }
  return out;
}

void ExpectStretch(RasterImage& dst, const RasterImage& src, Rect d, Rect s, const char* what) {
  std::vector<Rgb> expect = Expected(dst, src, d, s);
  EXPECT_EQ(HalftoneStretch(dst, d.x, d.y, d.w, d.h, src, s.x, s.y, s.w, s.h).outcome,
            StretchOutcome::Done)
      << what;
  int wrong = 0;
  for (int y = 0; y < dst.Height(); ++y)
    for (int x = 0; x < dst.Width(); ++x) {
      Rgb want = expect[static_cast<size_t>(y) * dst.Width() + x];
      Rgb got = dst.PixelColor(x, y);
      if (!(got == want) && ++wrong <= 3)
        ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << int(got.red) << " "
                      << int(got.green) << " " << int(got.blue) << ", want " << int(want.red) << " "
                      << int(want.green) << " " << int(want.blue);
    }
}

TEST(Stretch, AgreesWithExactAreaMeans) {
  struct Case {
    const char* what;
    Rect d, s;
  } cases[] = {
      {"2x2 means", {0, 0, 10, 6}, {0, 0, 20, 12}},
      {"3x1 means", {1, 2, 6, 10}, {0, 0, 18, 10}},
      {"equal extents copy", {2, 1, 9, 8}, {3, 2, 9, 8}},
      {"7 to 3 and 12 to 5", {0, 0, 3, 5}, {1, 1, 7, 12}},
      {"enlarge 3 to 7", {0, 0, 7, 11}, {4, 4, 3, 5}},
      {"mixed: shrink x, enlarge y", {0, 0, 4, 12}, {0, 0, 17, 5}},
      // Twice as wide but not twice as tall (and the other way): each axis
      // by its own ratio, never a 2:1 halving in both directions.
      {"2:1 across, 1:1 down", {0, 0, 6, 8}, {0, 0, 12, 8}},
      {"1:1 across, 2:1 down", {0, 0, 8, 5}, {2, 0, 8, 10}},
      {"2:1 across, 3:1 down", {0, 0, 7, 5}, {0, 0, 14, 15}},
      {"2:1 across, 3:2 down", {0, 0, 9, 4}, {1, 1, 18, 6}},
      {"mirror x", {11, 0, -9, 7}, {0, 0, 13, 7}},
      {"mirror y by the source", {0, 0, 8, 8}, {0, 12, 16, -12}},
      {"both negative: no mirror", {10, 10, -5, -5}, {20, 14, -10, -10}},
      {"destination partly outside", {-3, -2, 16, 9}, {0, 0, 19, 9}},
      {"source partly outside", {0, 0, 12, 12}, {-5, 8, 15, 12}},
      {"source wholly outside", {0, 0, 5, 5}, {100, 100, 10, 10}},
      {"destination wholly outside", {12, 0, 5, 5}, {0, 0, 10, 10}},
      {"zero destination width", {0, 0, 0, 5}, {0, 0, 10, 10}},
      {"zero source height", {0, 0, 5, 5}, {0, 0, 10, 0}},
      {"mirrored 2x2 partly outside", {-1, 0, -6, 4}, {2, 0, 12, 8}},
  };
  const RasterImage src = Noise(20, 16, PixelFormat::pf24bit, 1);
  for (const Case& c : cases) {
    RasterImage dst = Filled(12, 10, PixelFormat::pf24bit, kMarker);
    ExpectStretch(dst, src, c.d, c.s, c.what);
  }
}

// Many shapes drawn from a fixed seed, each against the exact means: shrinking
// and enlarging by ratios of every kind, mirrored, reaching past every edge of
// either image, 24- and 32-bit on both sides. Sources run from narrower than
// a vector to several vectors wide, with few and many taps a pixel; now and
// then a tall, bright source gives a destination row more than 257 rows, so
// that a channel's vertical sum needs more than 16 bits.
TEST(Stretch, RandomShapesAgreeWithExactAreaMeans) {
  uint32_t seed = 2024;
  // A number in [lo, hi].
  auto pick = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  // An extent of either sign whose low end lies in [lo, hi]: the origin of a
  // negative extent is its high end.
  auto place = [&pick](int lo, int hi, int extent, int& origin, int& signed_extent) {
    const int low = pick(lo, hi);
    const bool negative = pick(0, 3) == 0;
    origin = negative ? low + extent : low;
    signed_extent = negative ? -extent : extent;
  };
  const PixelFormat depths[] = {PixelFormat::pf24bit, PixelFormat::pf32bit};
  for (int n = 0; n < 600; ++n) {
    // Any ratio, or a whole one, or a tall source.
    const bool whole = pick(0, 3) == 0, tall = pick(0, 9) == 0;
    RasterImage src = Noise(pick(1, tall ? 12 : 40), tall ? pick(200, 400) : pick(1, 24),
                            depths[pick(0, 1)], static_cast<uint32_t>(n));
    if (tall)
      for (int y = 0; y < src.Height(); ++y)
        for (size_t i = 0; i < src.RowBytes(); ++i) src.ScanLine(y)[i] |= 0xE0;
    RasterImage dst = Filled(pick(1, 14), pick(1, 12), depths[pick(0, 1)], kMarker);
    const int dw = pick(1, 16), dh = pick(1, 16);
    const int sw = whole ? dw * pick(1, 4) : pick(1, tall ? 12 : 45);
    const int sh = tall ? pick(258, 400) : whole ? dh * pick(1, 4) : pick(1, 45);
    Rect d{}, s{};
    place(-3, dst.Width() - 1, dw, d.x, d.w);
    place(-3, dst.Height() - 1, dh, d.y, d.h);
    place(-5, src.Width() - 1, sw, s.x, s.w);
    place(-5, src.Height() - 1, sh, s.y, s.h);
    const std::string what =
        "shape " + std::to_string(n) + ": " + std::to_string(d.w) + "x" + std::to_string(d.h) +
        " at " + std::to_string(d.x) + "," + std::to_string(d.y) + " from " + std::to_string(s.w) +
        "x" + std::to_string(s.h) + " at " + std::to_string(s.x) + "," + std::to_string(s.y);
    ExpectStretch(dst, src, d, s, what.c_str());
  }
}

// White stays white however many rows a destination pixel sums: a channel's
// vertical sum, 255 x the rows' weights, reaches and passes 16 bits at 257
// and 258 rows of weight 1. One column is summed a byte at a time, twenty in
// blocks.
TEST(Stretch, WhiteSummedOverManyRowsStaysWhite) {
  for (int rows : {256, 257, 258, 300, 4000})
    for (int width : {1, 20})
      for (PixelFormat from : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
        const RasterImage src = Filled(width, rows, from, Rgb{255, 255, 255});
        RasterImage dst = Filled(width, 2, PixelFormat::pf24bit, kMarker);
        // Every destination pixel takes a column of rows over one row.
        ASSERT_EQ(HalftoneStretch(dst, 0, 0, width, 1, src, 0, 0, width, rows).outcome,
                  StretchOutcome::Done);
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(dst.PixelColor(x, 0), (Rgb{255, 255, 255})) << rows << " rows, x " << x;
        EXPECT_EQ(dst.PixelColor(0, 1), kMarker);
      }
}

TEST(Stretch, WideHalvingsOfEveryTrueColourPair) {
  // Rows wider than the vectorised blocks, with a ragged end, both depths.
  for (PixelFormat from : {PixelFormat::pf24bit, PixelFormat::pf32bit})
    for (PixelFormat to : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
      const RasterImage src = Noise(2 * 77 + 1, 10, from, 5);
      RasterImage dst = Filled(80, 6, to, kMarker);
      ExpectStretch(dst, src, {1, 0, 77, 5}, {1, 0, 154, 10}, "wide halving");
    }
}

TEST(Stretch, HalvingReadsBlackOutsideTheSource) {
  // 2 x 2 from 4 x 4 is the halving's shape; boxes reaching past any edge
  // of the source take in black.
  const Rect sources[] = {{-2, 0, 4, 4}, {0, -2, 4, 4}, {2, 0, 4, 4}, {0, 2, 4, 4}, {-1, -1, 4, 4}};
  for (PixelFormat from : {PixelFormat::pf24bit, PixelFormat::pf32bit})
    for (PixelFormat to : {PixelFormat::pf24bit, PixelFormat::pf32bit})
      for (const Rect& s : sources) {
        const RasterImage src = Filled(4, 4, from, Rgb{255, 255, 255});
        RasterImage dst = Filled(2, 2, to, kMarker);
        ExpectStretch(dst, src, {0, 0, 2, 2}, s, "halving past the source");
      }
  // The smallest case by hand: the left box lies wholly left of the source.
  const RasterImage src = Filled(4, 4, PixelFormat::pf24bit, Rgb{255, 255, 255});
  RasterImage dst = Filled(2, 2, PixelFormat::pf24bit, kMarker);
  EXPECT_EQ(HalftoneStretch(dst, 0, 0, 2, 2, src, -2, 0, 4, 4).outcome, StretchOutcome::Done);
  EXPECT_EQ(dst.PixelColor(0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(dst.PixelColor(1, 0), (Rgb{255, 255, 255}));
}

TEST(Stretch, EqualSizeSinglePixels) {
  struct Case {
    const char* what;
    Rect d, s;
  } cases[] = {
      {"1 x 1", {0, 0, 1, 1}, {0, 0, 1, 1}},
      {"1 x 1 inside", {0, 0, 1, 1}, {2, 1, 1, 1}},
      {"1 x 1 mirrored", {1, 1, -1, -1}, {1, 1, 1, 1}},
      {"one pixel of a larger copy drawn", {0, 0, 3, 3}, {0, 0, 3, 3}},
  };
  for (PixelFormat from : {PixelFormat::pf8bit, PixelFormat::pf24bit, PixelFormat::pf32bit})
    for (PixelFormat to : {PixelFormat::pf24bit, PixelFormat::pf32bit})
      for (const Case& c : cases) {
        const RasterImage src = Noise(3, 3, from, 4);
        RasterImage dst = Filled(1, 1, to, kMarker);
        ExpectStretch(dst, src, c.d, c.s, c.what);
      }
}

TEST(Stretch, RoundsHalfUpAtTheExtremes) {
  struct Case {
    const char* what;
    int src_w, src_h;
    uint8_t first, second;  // gray of source pixel (0, 0) and of every other one
    Rect d, s;
    uint8_t expect;  // gray of the 1 x 1 destination
  } cases[] = {
      // 255 x (1 - 1/S)^2 with S = 2^31 - 1 lies just below 255 and rounds up to it.
      {"largest extents",
       2,
       2,
       255,
       0,
       {0, 0, INT_MAX - 1, INT_MAX - 1},
       {0, 0, INT_MAX, INT_MAX},
       255},
      // The exact mean 1/2, over a total of 2 x 9000000 weights.
      {"half over a large total", 2, 1, 0, 1, {0, 0, 1, 9000001}, {0, 0, 2, 9000000}, 1},
      // The same where a floating estimate of the quotient falls just short of
      // 1: a total of 49 x 2^19, whose twice times its rounded inverse is below 1.
      {"half where an estimate falls short",
       2,
       1,
       0,
       1,
       {0, 0, 1, 12845057},
       {0, 0, 2, 12845056},
       1},
  };
  for (const Case& c : cases) {
    RasterImage src =
        Filled(c.src_w, c.src_h, PixelFormat::pf24bit, Rgb{c.second, c.second, c.second});
    src.SetBrushColor(Rgb{c.first, c.first, c.first});
    src.FillRect(0, 0, 1, 1);
    RasterImage dst = Filled(1, 1, PixelFormat::pf24bit, kMarker);
    EXPECT_EQ(
        HalftoneStretch(dst, c.d.x, c.d.y, c.d.w, c.d.h, src, c.s.x, c.s.y, c.s.w, c.s.h).outcome,
        StretchOutcome::Done);
    EXPECT_EQ(dst.PixelColor(0, 0), (Rgb{c.expect, c.expect, c.expect})) << c.what;
  }
}

TEST(Stretch, TwoByTwoMeansByHand) {
  RasterImage src = Filled(4, 2, PixelFormat::pf24bit, Rgb{0, 0, 0});
  const uint8_t top[12] = {10, 20, 30, 11, 21, 31, 0, 0, 0, 255, 255, 255};
  const uint8_t bottom[12] = {12, 22, 32, 14, 24, 35, 0, 0, 0, 0, 0, 1};
  std::memcpy(src.ScanLine(0), top, 12);
  std::memcpy(src.ScanLine(1), bottom, 12);
  RasterImage dst = Filled(2, 1, PixelFormat::pf24bit, kMarker);
  EXPECT_EQ(HalftoneStretch(dst, 0, 0, 2, 1, src, 0, 0, 4, 2).outcome, StretchOutcome::Done);
  // blue (10+11+12+14)/4 = 11.75, green 21.75, red 32; then 255/4 = 63.75 and 256/4 = 64.
  const uint8_t expect[6] = {12, 22, 32, 64, 64, 64};
  EXPECT_EQ(std::memcmp(dst.ScanLine(0), expect, 6), 0);
}

TEST(Stretch, ReadsEveryFormatThroughItsColours) {
  for (PixelFormat f :
       {PixelFormat::pf1bit, PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf15bit,
        PixelFormat::pf16bit, PixelFormat::pf32bit, PixelFormat::pfDevice}) {
    const RasterImage src = Noise(15, 9, f, 2);
    for (PixelFormat to : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
      RasterImage dst = Filled(8, 8, to, kMarker);
      ExpectStretch(dst, src, {0, 0, 7, 8}, {1, 0, 13, 9}, "areas");
      ExpectStretch(dst, src, {0, 0, 5, 3}, {0, 0, 15, 9}, "boxes");
      EXPECT_EQ(dst.ScanLine(0)[3], to == PixelFormat::pf32bit ? 0 : dst.ScanLine(0)[3]);
    }
  }
}

TEST(Stretch, SameImageReadsThePictureAsItWas) {
  RasterImage image = Noise(12, 12, PixelFormat::pf24bit, 3);
  RasterImage copy = Noise(12, 12, PixelFormat::pf24bit, 3);
  std::vector<Rgb> expect = Expected(image, copy, {2, 2, 10, 10}, {0, 0, 12, 12});
  EXPECT_EQ(HalftoneStretch(image, 2, 2, 10, 10, image, 0, 0, 12, 12).outcome,
            StretchOutcome::Done);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      ASSERT_EQ(image.PixelColor(x, y), expect[y * 12 + x]) << x << "," << y;
}

TEST(Stretch, OnlyTrueColourTargetsAreDrawn) {
  const RasterImage src = Filled(4, 4, PixelFormat::pf24bit, Rgb{0, 0, 0});
  RasterImage dst = Filled(4, 4, PixelFormat::pf8bit, Rgb{255, 255, 255});
  EXPECT_EQ(HalftoneStretch(dst, 0, 0, 4, 4, src, 0, 0, 4, 4).outcome, StretchOutcome::Done);
  EXPECT_EQ(dst.PixelColor(0, 0), (Rgb{255, 255, 255}));
  RasterImage empty;
  EXPECT_EQ(HalftoneStretch(empty, 0, 0, 4, 4, src, 0, 0, 4, 4).outcome, StretchOutcome::Done);
  EXPECT_EQ(empty.Width(), 0);
}

TEST(Stretch, HugeExtentsStayInsideMemory) {
  const RasterImage src = Filled(4, 4, PixelFormat::pf24bit, Rgb{255, 255, 255});
  struct Case {
    Rect d, s;
    Rgb expect;  // of destination pixel (0, 0)
  } cases[] = {
      {{0, 0, 4, 4}, {0, 0, INT_MAX, INT_MAX}, Rgb{0, 0, 0}},
      {{0, 0, 4, 4}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Rgb{0, 0, 0}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 4, 4}, kMarker},
      {{0, 0, INT_MAX, INT_MAX}, {0, 0, 4, 4}, Rgb{255, 255, 255}},
      {{INT_MAX, 0, INT_MIN, 4}, {0, 0, 1, 4}, Rgb{255, 255, 255}},
      {{0, 0, 4, 4}, {3, 3, INT_MIN, INT_MIN}, Rgb{0, 0, 0}},
  };
  for (const Case& c : cases) {
    RasterImage dst = Filled(4, 4, PixelFormat::pf24bit, kMarker);
    EXPECT_EQ(
        HalftoneStretch(dst, c.d.x, c.d.y, c.d.w, c.d.h, src, c.s.x, c.s.y, c.s.w, c.s.h).outcome,
        StretchOutcome::Done);
    EXPECT_EQ(dst.PixelColor(0, 0), c.expect) << c.d.w << " " << c.s.w;
  }
}

// A plan made once for a cell at (0, 0) and moved to each cell draws what a
// stretch made for that cell draws, on every path; a cell that would run off
// the image does not fit and is left to the caller.
TEST(Stretch, PlanMovedToEachCellDrawsWhatAFreshStretchDraws) {
  struct Case {
    const char* what;
    int cell;
    Rect s;
    PixelFormat canvas;
  } cases[] = {
      {"halving", 6, {0, 0, 12, 12}, PixelFormat::pf24bit},
      {"copy", 6, {3, 2, 6, 6}, PixelFormat::pf24bit},
      {"boxes", 4, {0, 0, 12, 12}, PixelFormat::pf24bit},
      {"areas", 5, {1, 1, 11, 9}, PixelFormat::pf24bit},
      {"clipped source", 6, {-3, 4, 12, 12}, PixelFormat::pf24bit},
      {"mirrored", 6, {12, 0, -12, 12}, PixelFormat::pf32bit},
      {"indexed canvas", 5, {0, 0, 12, 12}, PixelFormat::pf8bit},
  };
  for (const Case& c : cases) {
    const RasterImage canvas = Noise(12, 12, c.canvas, 99);
    RasterImage planned = Filled(4 * c.cell + 3, 3 * c.cell, PixelFormat::pf24bit, kMarker);
    RasterImage fresh = Filled(4 * c.cell + 3, 3 * c.cell, PixelFormat::pf24bit, kMarker);
    StretchRects r;
    r.dst_w = r.dst_h = r.dst_width = r.dst_height = c.cell;
    r.dst_bits = 24;
    r.src_x = c.s.x;
    r.src_y = c.s.y;
    r.src_w = c.s.w;
    r.src_h = c.s.h;
    r.src_width = r.src_height = 12;
    r.src_bits = canvas.BitsPerPixel();
    r.has_source = true;
    StretchPlanPtr plan = PlanStretch(r);
    for (int cy = 0; cy < 4; ++cy)
      for (int cx = 0; cx < 5; ++cx) {
        const int x = cx * c.cell, y = cy * c.cell;
        const bool fits = x + c.cell <= planned.Width() && y + c.cell <= planned.Height();
        ASSERT_EQ(PlanFitsAt(*plan, planned, x, y), fits) << c.what << " " << cx << "," << cy;
        if (fits)
          EXPECT_EQ(ApplyStretch(*plan, planned, x, y, canvas).outcome, StretchOutcome::Done);
        else
          EXPECT_EQ(
              HalftoneStretch(planned, x, y, c.cell, c.cell, canvas, c.s.x, c.s.y, c.s.w, c.s.h)
                  .outcome,
              StretchOutcome::Done);
        EXPECT_EQ(HalftoneStretch(fresh, x, y, c.cell, c.cell, canvas, c.s.x, c.s.y, c.s.w, c.s.h)
                      .outcome,
                  StretchOutcome::Done);
      }
    EXPECT_EQ(planned.EncodeBmp(), fresh.EncodeBmp()) << c.what;
  }
  // A plan clipped where it was made never fits elsewhere.
  StretchRects clipped;
  clipped.dst_w = clipped.dst_h = 8;
  clipped.dst_width = clipped.dst_height = 4;
  clipped.dst_bits = 24;
  clipped.src_w = clipped.src_h = 8;
  clipped.src_width = clipped.src_height = 8;
  clipped.src_bits = 24;
  clipped.has_source = true;
  RasterImage big = Filled(32, 32, PixelFormat::pf24bit, kMarker);
  EXPECT_FALSE(PlanFitsAt(*PlanStretch(clipped), big, 8, 8));
}

}  // namespace
}  // namespace talvo
