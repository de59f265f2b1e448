// PNG files of the encoder read back by an independent decoder: every pixel
// where it was, in 8-bit RGB, for widths whose rows need no padding and those
// that would in a BMP, rows that repeat the one above and those that do not,
// images of many rows and rows of many bytes.
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"

#include "image/png_codec.h"

#include "support/image_fixture.h"
#include "support/png_fixture.h"

namespace talvo {
namespace {

// Each row repeats the one above it but every repeat-th.
RasterImage Pattern(int width, int height, int repeat = 1) {
  return talvo_test::PaintedImage(width, height, [repeat](int x, int y) {
    y -= y % repeat;  // the row this one repeats
    return Rgb{static_cast<uint8_t>(x ^ (y * 3)), static_cast<uint8_t>(y * 13),
               static_cast<uint8_t>(x * 7 + y)};
  });
}

TEST(EncodePng, EveryPixelReadsBackInItsPlace) {
  const struct {
    int width, height, repeat;
  } sizes[] = {
      {1, 1, 1},     {3, 2, 1},   {17, 5, 1}, {64, 64, 1},
      {1001, 3, 1},  {64, 64, 4}, {5, 9, 9},  // rows repeated, as on an enlarged picture
      {200, 300, 3},                          // rows handed to the deflate in several parts
      {30000, 4, 2},                          // a row longer than such a part
  };
  for (const auto& size : sizes) {
    const RasterImage image = Pattern(size.width, size.height, size.repeat);
    RasterImage encoded = Pattern(size.width, size.height, size.repeat);
    const talvo_test::DecodedPng png = talvo_test::DecodePng(EncodePng(encoded));
    ASSERT_TRUE(png.ok) << png.error << " " << size.width;
    EXPECT_TRUE(talvo_test::SamePixels(encoded, image)) << "the image encoded is left as it was";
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

// Pictures encoded on several threads at once come out as one thread
// encodes them.
TEST(EncodePng, AtOnceOnSeveralThreadsAsOnOne) {
  const RasterImage image = Pattern(300, 200, 2);
  const std::vector<uint8_t> alone = EncodePng(image);
  std::vector<std::vector<uint8_t>> files(4);
  std::vector<std::thread> threads;
  for (std::vector<uint8_t>& file : files)
    threads.emplace_back([&image, &file] { file = EncodePng(image); });
  for (std::thread& t : threads) t.join();
  for (const std::vector<uint8_t>& file : files) EXPECT_TRUE(file == alone);
}

TEST(EncodePng, RefusesWhatItCannotWrite) {
  RasterImage gray = Pattern(4, 4);
  gray.SetPixelFormat(PixelFormat::pf8bit);
  EXPECT_THROW(EncodePng(std::move(gray)), Error);
  EXPECT_THROW(EncodePng(RasterImage()), Error);
}

}  // namespace
}  // namespace talvo
