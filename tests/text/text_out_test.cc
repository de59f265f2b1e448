// TextOut on a raster image's canvas.
#include "text/text_out.h"

#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"

#include "image/raster_image.h"

#include "text/font.h"

namespace talvo {
namespace {

// Both drawing tests use this face, so the pixel checks at fixed spots depend on its glyph shapes.
FontPtr ChineseFont() {
  FontRequest request;
  request.name = "Tahoma";
  request.charset = 134;
  return OpenFont(request);
}

RasterImage MakeImage(int width, int height, PixelFormat format) {
  RasterImage image;
  image.SetPixelFormat(format);
  image.SetWidth(width);
  image.SetHeight(height);
  return image;
}

// TextOut gives, row for row, what DrawText gives on a plain buffer.
TEST(TextCanvas, SameAsDrawingIntoABuffer) {
  FontPtr font = ChineseFont();
  // The comparison repeats for each drawable format. bpp is read from the image, so the buffer
  // below matches that format's row layout.
  for (PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf32bit, PixelFormat::pfDevice}) {
    RasterImage image = MakeImage(48, 40, format);
    image.SetBrushColor(Rgb{0, 0, 0});
    image.FillRect(0, 0, 48, 40);
    TextOut(image, *font, 0, -5, "\xD2\xBB");

    // Bytes per pixel: 3 for 24-bit and 4 for 32-bit. The plain buffer's stride is 48 * bpp so
    // that it lines up byte for byte with each scan line.
    int bpp = image.BitsPerPixel() / 8;
    // The buffer is zero-filled to match the image, which FillRect has just painted black.
    std::vector<uint8_t> buffer(48 * 40 * bpp, 0);
    PixelView view{buffer.data(), 48 * bpp, 48, 40, bpp};
    DrawText(view, *font, Rgb{0, 0, 0}, 0, -5, "\xD2\xBB");
    for (int y = 0; y < 40; ++y) {
      // Rows are compared one at a time so that a failure names the first row that differs.
      ASSERT_EQ(
          std::vector<uint8_t>(image.ScanLine(y), image.ScanLine(y) + 48 * bpp),
          std::vector<uint8_t>(buffer.begin() + y * 48 * bpp, buffer.begin() + (y + 1) * 48 * bpp))
          << y;
    }
    EXPECT_EQ(image.PixelColor(24, 22), (Rgb{255, 255, 255}));  // the stroke
    EXPECT_EQ(image.PixelColor(24, 39), (Rgb{0, 0, 0}));
  }
}

TEST(TextCanvas, MarksTheCanvasUsed) {
  FontPtr font = ChineseFont();
  RasterImage image = MakeImage(10, 10, PixelFormat::pf24bit);
  image.SetBrushColor(Rgb{1, 2, 3});
  TextOut(image, *font, 100, 100, "A");  // draws nothing visible
  image.SetWidth(20);                    // new pixels now take the brush colour
  // (15, 5) lies in the columns added by widening the image from 10 to 20.
  EXPECT_EQ(image.PixelColor(15, 5), (Rgb{1, 2, 3}));
}

// Formats other than the three drawn above are rejected. FAIL() is reached only if TextOut returns
// without throwing.
TEST(TextCanvas, OtherFormatsAreRefusedAndEmptyImagesIgnored) {
  FontPtr font = ChineseFont();
  RasterImage indexed = MakeImage(10, 10, PixelFormat::pf8bit);
  try {
    TextOut(indexed, *font, 0, 0, "A");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::InvalidPixelFormat);
  }
  RasterImage empty;
  empty.SetPixelFormat(PixelFormat::pf8bit);
  // An image with no pixels returns before its 8-bit format is checked.
  EXPECT_NO_THROW(TextOut(empty, *font, 0, 0, "A"));
}

}  // namespace
}  // namespace talvo
