// The raster image's operations: creation, sizes, conversions, palettes,
// scan lines and the canvas fill.
#include "image/raster_image.h"

#include <cstring>
#include <vector>

#include "base/errors.h"

#include "gtest/gtest.h"

namespace talvo {
namespace {

const Rgb kWhite{255, 255, 255};

// A 24-bit image of the given colours, one row.
RasterImage Row(const std::vector<Rgb>& colors) {
  RasterImage image;
  image.SetWidth(static_cast<int>(colors.size()));
  image.SetHeight(1);
  // The format is set after the size and before any write, so the 3-byte offsets below match the
  // row layout; a new image starts in the device format, which has 4 bytes a pixel.
  image.SetPixelFormat(PixelFormat::pf24bit);
  for (size_t x = 0; x < colors.size(); ++x) {
    // Bytes go blue, green, red; for example, the second colour starts at byte 3.
    uint8_t* p = image.ScanLine(0) + 3 * x;
    p[0] = colors[x].blue;
    p[1] = colors[x].green;
    p[2] = colors[x].red;
  }
  return image;
}

Rgb EntryColor(const Palette& p, size_t i) {
  // The checked at() makes an index past the palette fail the test instead of reading past the
  // entries.
  const PaletteEntry& e = p.entries.at(i);
  return Rgb{e.red, e.green, e.blue};
}

// Returns the message of an Error thrown by action, or an empty string when nothing is thrown;
// exceptions of other types pass through to the test.
std::string ErrorText(void (*action)(RasterImage&), RasterImage& image) {
  try {
    action(image);
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

TEST(Image, NewImageIsEmptyInTheDeviceFormat) {
  RasterImage image;
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
  EXPECT_EQ(image.Format(), PixelFormat::pfDevice);
  EXPECT_EQ(image.BitsPerPixel(), 32);
  EXPECT_FALSE(image.HasPalette());
  EXPECT_TRUE(image.GetPalette().entries.empty());
  // No pixel memory exists while either side is zero, so there is no row to point at.
  EXPECT_EQ(image.ScanLine(0), nullptr);
  EXPECT_TRUE(image.EncodeBmp().empty());
}

TEST(Image, SizeTakesEffectOnceBothAreSetAndKeepsTheTopLeft) {
  RasterImage image;
  image.SetWidth(3);
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.ScanLine(0), nullptr);
  image.SetHeight(2);
  ASSERT_NE(image.ScanLine(0), nullptr);
  // 3 pixels at 4 bytes each in the device format.
  EXPECT_EQ(image.RowBytes(), 12u);
  const uint8_t white[4] = {255, 255, 255, 0};
  // Bytes 8 to 11 of row 1 are pixel (2, 1): white with a zero fourth byte.
  EXPECT_EQ(std::memcmp(image.ScanLine(1) + 8, white, 4), 0);

  image.ScanLine(0)[0] = 9;  // blue of the top-left pixel
  image.ScanLine(1)[4] = 8;  // blue of (1, 1)
  image.SetWidth(5);
  image.SetHeight(3);
  EXPECT_EQ(image.ScanLine(0)[0], 9);
  EXPECT_EQ(image.ScanLine(1)[4], 8);
  // (4, 2) lies in both the new columns and the new row, so it shows the colour of unused-canvas
  // growth.
  EXPECT_EQ(image.PixelColor(4, 2), kWhite);

  // Once the canvas has been used, new pixels take the brush colour.
  image.SetBrushColor(Rgb{1, 2, 3});
  // A zero-sized fill draws nothing, but after it, new pixels take the brush colour.
  image.FillRect(0, 0, 0, 0);
  image.SetWidth(6);
  EXPECT_EQ(image.PixelColor(5, 0), (Rgb{1, 2, 3}));
  image.SetWidth(1);
  // Only the top-left pixel remains: its blue was set to 9 earlier and red and green are still
  // white, giving Rgb{255, 255, 9}.
  EXPECT_EQ(image.PixelColor(0, 0), (Rgb{255, 255, 9}));
  image.SetHeight(0);
  // Height zero drops the pixels but leaves the width as it was.
  EXPECT_EQ(image.ScanLine(0), nullptr);
  EXPECT_EQ(image.Width(), 1);
}

TEST(Image, ResizeKeepsFormatAndPalette) {
  RasterImage image = Row({Rgb{0, 0, 0}});
  image.SetPixelFormat(PixelFormat::pf8bit);
  image.SetPalette(&GrayRamp());
  image.SetWidth(2);
  EXPECT_EQ(image.Format(), PixelFormat::pf8bit);
  EXPECT_EQ(image.ScanLine(0)[0], 0);
  // The added column starts white, which the 8-bit image stores as index 255 of the gray ramp; the
  // old black pixel stays at index 0.
  EXPECT_EQ(image.ScanLine(0)[1], 255);  // white in the gray ramp
}

TEST(Image, SizesThatCannotBeMadeThrowAndChangeNothing) {
  RasterImage image = Row({kWhite, kWhite});
  // Lambdas without captures convert to the plain function pointer that ErrorText takes.
  auto negative = [](RasterImage& i) { i.SetWidth(-1); };
  auto huge = [](RasterImage& i) { i.SetHeight(1 << 30); };
  // The expected text comes from the error type itself, so both failures must raise ImageTooLarge.
  const std::string message = ImageTooLarge().what();
  EXPECT_EQ(ErrorText(negative, image), message);
  EXPECT_EQ(ErrorText(huge, image), message);
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 1);
  EXPECT_EQ(image.PixelColor(1, 0), kWhite);
}

TEST(Image, TrueColourConversionsKeepEveryColour) {
  RasterImage image = Row({Rgb{1, 2, 3}, Rgb{250, 128, 0}});
  image.SetPixelFormat(PixelFormat::pf32bit);
  // Each 32-bit pixel is blue, green, red and a zero byte: Rgb{1, 2, 3} becomes 3, 2, 1, 0.
  const uint8_t expect[8] = {3, 2, 1, 0, 0, 128, 250, 0};
  EXPECT_EQ(std::memcmp(image.ScanLine(0), expect, 8), 0);
  image.SetPixelFormat(PixelFormat::pf24bit);
  // Back at 3 bytes a pixel, only the first pixel's bytes line up with the 32-bit layout.
  EXPECT_EQ(std::memcmp(image.ScanLine(0), expect, 3), 0);

  // An indexed image's pixels take their entries' colours; the palette stays attached.
  Palette p = CreatePalette({PaletteEntry{10, 20, 30, 0}, PaletteEntry{40, 50, 60, 0}});
  for (PixelFormat indexed : {PixelFormat::pf1bit, PixelFormat::pf4bit, PixelFormat::pf8bit}) {
    image = Row({kWhite, Rgb{0, 0, 0}, kWhite});
    image.SetPixelFormat(indexed);
    image.SetPalette(&p);
    image.SetPixelFormat(PixelFormat::pf24bit);
    // White lies nearer entry 1 and black nearer entry 0, so at 24 bits they read back as those
    // entries' colours.
    EXPECT_EQ(image.PixelColor(0, 0), (Rgb{40, 50, 60})) << BitsPerPixel(indexed);
    EXPECT_EQ(image.PixelColor(1, 0), (Rgb{10, 20, 30})) << BitsPerPixel(indexed);
    EXPECT_TRUE(image.HasPalette());
    EXPECT_EQ(image.GetPalette().entries.size(), 2u);
  }
}

TEST(Image, LargeImagesKeepTheirPixelsThroughEveryConversion) {
  // Large enough for pixel memory of its own, which grows and shrinks in place.
  RasterImage image;
  image.SetWidth(2048);
  image.SetHeight(1100);
  image.SetPixelFormat(PixelFormat::pf8bit);
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) image.ScanLine(y)[x] = static_cast<uint8_t>(x * 7 + y);
  std::vector<uint8_t> indices;
  // Every 97th row is sampled, which gives rows 0, 97, ..., 1067: twelve rows of 2048 indices.
  for (int y = 0; y < image.Height(); y += 97)
    indices.insert(indices.end(), image.ScanLine(y), image.ScanLine(y) + 2048);
  const Palette halftone = image.GetPalette();
  // Going to 24 bits, back to 8 and then to 32 must still give each pixel the colour of its first
  // index, so every halftone colour has to map back to its own entry.
  for (PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf8bit, PixelFormat::pf32bit}) {
    image.SetPixelFormat(format);
    size_t at = 0;
    for (int y = 0; y < image.Height(); y += 97)
      for (int x = 0; x < image.Width(); ++x, ++at) {
        const PaletteEntry& e = halftone.entries[indices[at]];
        ASSERT_EQ(image.PixelColor(x, y), (Rgb{e.red, e.green, e.blue})) << x << "," << y;
      }
  }
}

TEST(Image, ConversionToEightBitsUsesTheHalftonePalette) {
  const std::vector<Rgb> colors = {Rgb{0, 0, 0}, kWhite, Rgb{100, 100, 100}, Rgb{30, 200, 90},
                                   Rgb{128, 0, 255}};
  RasterImage image = Row(colors);
  image.SetPixelFormat(PixelFormat::pf8bit);
  ASSERT_EQ(image.GetPalette().entries.size(), 256u);
  for (size_t i = 0; i < 256; ++i)
    EXPECT_EQ(EntryColor(image.GetPalette(), i), EntryColor(HalftonePalette(), i));
  for (size_t x = 0; x < colors.size(); ++x)
    EXPECT_EQ(image.ScanLine(0)[x], NearestIndex(HalftonePalette(), colors[x])) << x;
}

TEST(Image, PaletteChangeAfterEightBitsMapsEachColourTwice) {
  RasterImage image = Row({Rgb{100, 100, 100}, Rgb{103, 103, 103}, Rgb{200, 10, 10}});
  image.SetPixelFormat(PixelFormat::pf8bit);
  image.SetPalette(&GrayRamp());
  // 100 and 103 share the halftone gray 102 (the cube level), so both come out 102.
  EXPECT_EQ(image.ScanLine(0)[0], 102);
  EXPECT_EQ(image.ScanLine(0)[1], 102);
  Rgb halftone = EntryColor(HalftonePalette(), NearestIndex(HalftonePalette(), Rgb{200, 10, 10}));
  // The red pixel is mapped twice: first to its halftone colour, then to the gray nearest that
  // colour, not the gray nearest the original.
  EXPECT_EQ(image.ScanLine(0)[2], NearestIndex(GrayRamp(), halftone));
  EXPECT_EQ(image.GetPalette().entries.size(), 256u);
}

TEST(Image, LowDepthConversions) {
  RasterImage image =
      Row({Rgb{10, 10, 10}, Rgb{200, 190, 180}, Rgb{250, 5, 5}, Rgb{120, 130, 200}});
  image.SetPixelFormat(PixelFormat::pf1bit);
  // Eight pixels a byte, first pixel in the highest bit: 0, 1, 0, 1 gives binary 0101 0000.
  EXPECT_EQ(image.ScanLine(0)[0], 0x50);  // black, white, black, white
  image = Row({Rgb{10, 10, 10}, Rgb{200, 190, 180}, Rgb{250, 5, 5}, Rgb{120, 130, 200}});
  image.SetPixelFormat(PixelFormat::pf4bit);
  EXPECT_EQ(image.GetPalette().entries.size(), 16u);
  // Two pixels a byte, first pixel in the high nibble: indices 0 and 7.
  EXPECT_EQ(image.ScanLine(0)[0], 0x07);  // black, silver
  EXPECT_EQ(image.ScanLine(0)[1], 0x98);  // red, gray

  image = Row({Rgb{255, 132, 7}});
  image.SetPixelFormat(PixelFormat::pf16bit);
  // The 16-bit pixel is read as two bytes, low byte first.
  uint16_t v = static_cast<uint16_t>(image.ScanLine(0)[0] | image.ScanLine(0)[1] << 8);
  // In the 5-6-5 layout, 255 becomes 31, 132 becomes 33 of 63, and 7 becomes 1 of 31.
  EXPECT_EQ(v, (31 << 11) | (33 << 5) | 1);
  image.SetPixelFormat(PixelFormat::pf15bit);  // through 24 bits: 132 -> 33/63 -> 134 -> 16/31
  v = static_cast<uint16_t>(image.ScanLine(0)[0] | image.ScanLine(0)[1] << 8);
  EXPECT_EQ(v, (31 << 10) | (16 << 5) | 1);
  image.SetPixelFormat(PixelFormat::pf24bit);
  // Blue comes back as 1 of 31, which is 8, and green as 16 of 31, which is 132.
  EXPECT_EQ(image.PixelColor(0, 0), (Rgb{255, 132, 8}));
}

TEST(Image, CustomLayoutCannotBeSet) {
  RasterImage image = Row({kWhite});
  auto custom = [](RasterImage& i) { i.SetPixelFormat(PixelFormat::pfCustom); };
  EXPECT_EQ(ErrorText(custom, image), "Invalid pixel format");
  // The rejected format leaves the image as it was.
  EXPECT_EQ(image.Format(), PixelFormat::pf24bit);
}

TEST(Image, SettingAPalette) {
  Palette p = CreatePalette(
      {PaletteEntry{0, 0, 0, 0}, PaletteEntry{200, 0, 0, 0}, PaletteEntry{0, 0, 200, 0}});
  RasterImage image = Row({Rgb{190, 20, 20}, Rgb{10, 10, 250}});
  image.SetPalette(&p);  // true colour: attached, pixels stay
  EXPECT_TRUE(image.HasPalette());
  EXPECT_EQ(image.PixelColor(0, 0), (Rgb{190, 20, 20}));
  image.SetPalette(nullptr);
  EXPECT_FALSE(image.HasPalette());

  image.SetPixelFormat(PixelFormat::pf8bit);
  image.SetPalette(&p);  // indexed: every pixel to the nearest new entry
  EXPECT_EQ(image.GetPalette().entries.size(), 3u);
  // {190, 20, 20} is nearest entry 1 and {10, 10, 250} is nearest entry 2.
  EXPECT_EQ(image.ScanLine(0)[0], 1);
  EXPECT_EQ(image.ScanLine(0)[1], 2);
  image.SetPalette(nullptr);  // an indexed image keeps its table
  EXPECT_EQ(image.GetPalette().entries.size(), 3u);

  // A 4-bit image can only address 16 entries of a longer palette.
  image.SetPixelFormat(PixelFormat::pf4bit);
  image.SetPalette(&GrayRamp());
  EXPECT_EQ(image.GetPalette().entries.size(), 16u);
}

TEST(Image, FillRectIncludesLeftTopAndIsClipped) {
  RasterImage image;
  image.SetWidth(4);
  image.SetHeight(3);
  image.SetPixelFormat(PixelFormat::pf24bit);
  image.SetBrushColor(Rgb{0, 0, 0});
  // The right and bottom are excluded: (1, 1) to (3, 2) fills x 1 to 2 on row 1 only.
  image.FillRect(1, 1, 3, 2);
  // Clipped to the image, this fill covers only pixel (0, 2).
  image.FillRect(-5, 2, 1, 99);
  const char* expect[3] = {"wwww", "wbbw", "bwww"};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(image.PixelColor(x, y) == kWhite ? 'w' : 'b', expect[y][x]) << x << "," << y;
  // Reads outside the image return black.
  EXPECT_EQ(image.PixelColor(-1, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(image.PixelColor(4, 0), (Rgb{0, 0, 0}));

  image.SetPixelFormat(PixelFormat::pf4bit);  // indexed: the nearest entry
  image.SetBrushColor(Rgb{250, 0, 0});
  image.FillRect(0, 0, 4, 1);
  // The brush maps to index 9 (red) in both nibbles of the first byte.
  EXPECT_EQ(image.ScanLine(0)[0], 0x99);
}

TEST(Image, ScanLineZeroIsTheTopRow) {
  RasterImage image;
  image.SetWidth(1);
  image.SetHeight(2);
  image.SetPixelFormat(PixelFormat::pf8bit);
  image.ScanLine(0)[0] = 1;
  image.ScanLine(1)[0] = 2;
  std::vector<uint8_t> bmp = image.EncodeBmp();
  // Each one-byte row is padded to 4 bytes, so the last 8 bytes hold the two rows, bottom row
  // first.
  EXPECT_EQ(bmp[bmp.size() - 8], 2);  // the bottom row is stored first
  EXPECT_EQ(bmp[bmp.size() - 4], 1);
}

TEST(Image, MovedImageKeepsItsPixels) {
  RasterImage a = Row({Rgb{1, 2, 3}});
  RasterImage b(std::move(a));
  EXPECT_EQ(b.PixelColor(0, 0), (Rgb{1, 2, 3}));
  RasterImage c;
  c = std::move(b);
  EXPECT_EQ(c.PixelColor(0, 0), (Rgb{1, 2, 3}));
}

}  // namespace
}  // namespace talvo
