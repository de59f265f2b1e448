// PNG files of the encoder read back by an independent decoder: every pixel
// where it was, in 8-bit RGB, for widths whose rows need no padding and those
// that would in a BMP.
#include <utility>

#include <gtest/gtest.h>

#include "base/errors.h"

#include "image/png_codec.h"

#include "support/png_fixture.h"

namespace talvo {
namespace {

RasterImage Pattern(int width, int height) {
  RasterImage image;
  image.SetPixelFormat(PixelFormat::pf24bit);
  image.SetWidth(width);
  image.SetHeight(height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<uint8_t>(x * 7 + y);        // blue
      row[3 * x + 1] = static_cast<uint8_t>(y * 13);       // green
      row[3 * x + 2] = static_cast<uint8_t>(x ^ (y * 3));  // red
    }
  }
  return image;
}

TEST(EncodePng, EveryPixelReadsBackInItsPlace) {
  const struct { int width, height; } sizes[] = {{1, 1}, {3, 2}, {17, 5}, {64, 64}, {1001, 3}};
  for (const auto& size : sizes) {
    const RasterImage image = Pattern(size.width, size.height);
    const talvo_test::DecodedPng png =
        talvo_test::DecodePng(EncodePng(Pattern(size.width, size.height)));
    ASSERT_TRUE(png.ok) << png.error << " " << size.width;
    EXPECT_EQ(png.width, size.width);
    EXPECT_EQ(png.height, size.height);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.color_type, 2);
    int wrong = 0;
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        const Rgb c = image.PixelColor(x, y);
        const talvo_test::Bgr got = png.At(x, y);
        wrong += got.r != c.red || got.g != c.green || got.b != c.blue;
      }
    }
    EXPECT_EQ(wrong, 0) << size.width << " x " << size.height;
  }
}

// Rows stored top-down (as a top-down BMP loads) and bottom-up alike.
TEST(EncodePng, EitherRowOrder) {
  for (bool top_down : {false, true}) {
    talvo_test::BmpSpec spec;
    spec.width = 5;
    spec.height = 3;
    spec.top_down = top_down;
    for (int i = 0; i < 15; ++i)
      spec.pixels.push_back(
          talvo_test::Bgr{static_cast<uint8_t>(i), 0, static_cast<uint8_t>(200 - i)});
    const std::vector<uint8_t> bmp = talvo_test::MakeBmp(spec);
    RasterImage image;
    image.LoadFromMemory(bmp.data(), bmp.size());
    const talvo_test::DecodedPng png = talvo_test::DecodePng(EncodePng(std::move(image)));
    ASSERT_TRUE(png.ok) << png.error;
    for (int i = 0; i < 15; ++i)
      EXPECT_TRUE(png.At(i % 5, i / 5) == spec.pixels[i]) << top_down << i;
  }
}

TEST(EncodePng, RefusesWhatItCannotWrite) {
  RasterImage gray = Pattern(4, 4);
  gray.SetPixelFormat(PixelFormat::pf8bit);
  EXPECT_THROW(EncodePng(std::move(gray)), Error);
  EXPECT_THROW(EncodePng(RasterImage()), Error);
}

}  // namespace
}  // namespace talvo
