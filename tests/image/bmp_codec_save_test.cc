// Saving BMP files: exact bytes of the forms the program writes, round trips
// of every format, the kept forms of loaded files, and failed saves.
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "base/errors.h"

#include "image/raster_image.h"

#include "gtest/gtest.h"
#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::ReadBytes;
using talvo_test::TempDir;
using talvo_test::WriteBytes;

// Appends the low `bytes` bytes of value, least significant first, so Put(v, 0x0B13, 2) appends
// 0x13 then 0x0B; with bytes = 8 and value 0 it writes two zero 4-byte fields at once.
void Put(std::vector<uint8_t>& v, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// File header and 40-byte info header as the program writes them.
std::vector<uint8_t> Headers(uint32_t offset, uint32_t image_size, int32_t width, int32_t height,
                             uint16_t bits, uint32_t compression, uint32_t colors) {
  // The size field is offset + image_size, so callers pass the data offset including any masks or
  // colour table: 54 for headers alone, 1078 = 54 + 256 x 4 for a full 8-bit table.
  std::vector<uint8_t> v = {'B', 'M'};
  Put(v, offset + image_size, 4);
  Put(v, 0, 4);
  Put(v, offset, 4);
  Put(v, 40, 4);
  // The casts keep a negative height's two's complement bytes, which is how a top-down file is
  // told apart.
  Put(v, static_cast<uint32_t>(width), 4);
  Put(v, static_cast<uint32_t>(height), 4);
  Put(v, 1, 2);
  Put(v, bits, 2);
  Put(v, compression, 4);
  Put(v, image_size, 4);
  Put(v, 0, 8);  // resolutions
  Put(v, colors, 4);
  Put(v, 0, 4);
  return v;
}

// A w x h 24-bit image whose pixel (x, y) is (x * 40 + y, y * 50 + 7, 200 - x - y).
RasterImage Pattern(int w, int h, PixelFormat format = PixelFormat::pf24bit) {
  RasterImage image;
  image.SetWidth(w);
  image.SetHeight(h);
  // Pixels are always filled in 24-bit form and converted only at the end, so every requested
  // format starts from the same colours.
  image.SetPixelFormat(PixelFormat::pf24bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.ScanLine(y) + 3 * x;
      // Bytes in memory are blue, green, red: pixel (1, 0) holds 199, 7, 40.
      p[0] = static_cast<uint8_t>(200 - x - y);
      p[1] = static_cast<uint8_t>(y * 50 + 7);
      p[2] = static_cast<uint8_t>(x * 40 + y);
    }
  image.SetPixelFormat(format);
  return image;
}

TEST(BmpSave, GrayImageBytes) {
  RasterImage image;
  image.SetWidth(3);
  image.SetHeight(2);
  image.SetPixelFormat(PixelFormat::pf8bit);
  image.SetPalette(&GrayRamp());
  const uint8_t rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
  for (int y = 0; y < 2; ++y) std::memcpy(image.ScanLine(y), rows[y], 3);

  // Rows of 3 one-byte pixels pad to 4 bytes, so 2 rows give an image size of 8.
  std::vector<uint8_t> expect = Headers(1078, 8, 3, 2, 8, 0, 256);
  // i * 0x010101 written little-endian gives i, i, i, 0: gray i as blue, green, red and a zero
  // byte.
  for (int i = 0; i < 256; ++i) Put(expect, static_cast<uint32_t>(i * 0x010101), 4);
  // Rows are stored bottom-up, so row 1 comes first, each followed by one padding zero.
  expect.insert(expect.end(), {4, 5, 6, 0, 1, 2, 3, 0});
  EXPECT_EQ(image.EncodeBmp(), expect);
}

TEST(BmpSave, TrueColourBytes) {
  RasterImage image = Pattern(2, 2);
  std::vector<uint8_t> expect = Headers(54, 16, 2, 2, 24, 0, 0);
  // The bottom row (y = 1) comes first: (0, 1) is blue 199, green 57, red 1, then (1, 1) is 198,
  // 57, 41, then two padding bytes, then row 0.
  expect.insert(expect.end(), {199, 57, 1, 198, 57, 41, 0, 0, 200, 7, 0, 199, 7, 40, 0, 0});
  EXPECT_EQ(image.EncodeBmp(), expect);

  // pfDevice is written exactly as pf32bit: 4-byte pixels, a zero fourth byte, and no row padding.
  for (PixelFormat f : {PixelFormat::pf32bit, PixelFormat::pfDevice}) {
    image = Pattern(2, 1, f);
    expect = Headers(54, 8, 2, 1, 32, 0, 0);
    expect.insert(expect.end(), {200, 7, 0, 0, 199, 7, 40, 0});
    EXPECT_EQ(image.EncodeBmp(), expect);
  }
}

TEST(BmpSave, BitFieldAndPaletteForms) {
  RasterImage image = Pattern(1, 1, PixelFormat::pf16bit);
  // Compression 3 puts three 4-byte masks after the info header, which moves the data to 54 + 12 =
  // 66.
  std::vector<uint8_t> expect = Headers(66, 4, 1, 1, 16, 3, 0);
  // The 4-byte Put writes the 2-byte pixel followed by 2 bytes of row padding.
  Put(expect, 0xF800, 4);
  Put(expect, 0x07E0, 4);
  Put(expect, 0x001F, 4);
  Put(expect, (0u << 11) | (2u << 5) | 24u, 4);  // red 0, green 7 -> 2 of 63, blue 200 -> 24 of 31
  EXPECT_EQ(image.EncodeBmp(), expect);

  image = Pattern(1, 1, PixelFormat::pf15bit);
  // 15-bit pixels are written with compression 0 and no masks, so the data stays at 54.
  expect = Headers(54, 4, 1, 1, 16, 0, 0);
  Put(expect, (0u << 10) | (1u << 5) | 24u, 4);  // green 7 -> 1 of 31
  EXPECT_EQ(image.EncodeBmp(), expect);

  // A true-colour image with a palette attached writes it as its colour table.
  image = Pattern(1, 1);
  Palette two = CreatePalette({PaletteEntry{1, 2, 3, 0}, PaletteEntry{4, 5, 6, 0}});
  image.SetPalette(&two);
  // Two 4-byte table entries move the data to 62, and the colours field holds 2.
  expect = Headers(62, 4, 1, 1, 24, 0, 2);
  // Entries are written blue, green, red, 0, so {1, 2, 3} comes out as 3, 2, 1.
  expect.insert(expect.end(), {3, 2, 1, 0, 6, 5, 4, 0, 200, 7, 0, 0});
  EXPECT_EQ(image.EncodeBmp(), expect);
}

TEST(BmpSave, EveryFormatRoundTrips) {
  TempDir dir;
  struct Case {
    PixelFormat saved;
    PixelFormat loaded;
  } cases[] = {
      {PixelFormat::pf1bit, PixelFormat::pf1bit},   {PixelFormat::pf4bit, PixelFormat::pf4bit},
      {PixelFormat::pf8bit, PixelFormat::pf8bit},   {PixelFormat::pf15bit, PixelFormat::pf15bit},
      {PixelFormat::pf16bit, PixelFormat::pf16bit}, {PixelFormat::pf24bit, PixelFormat::pf24bit},
      {PixelFormat::pf32bit, PixelFormat::pf32bit}, {PixelFormat::pfDevice, PixelFormat::pf32bit}};
  for (const Case& c : cases) {
    // A width of 13 makes most formats' rows end off a 4-byte boundary, so the padding is
    // exercised.
    RasterImage image = Pattern(13, 5, c.saved);
    ASSERT_TRUE(image.SaveToFile(dir.File("a.bmp")));
    RasterImage back;
    back.LoadFromFile(dir.File("a.bmp"));
    ASSERT_EQ(back.Format(), c.loaded) << BitsPerPixel(c.saved);
    ASSERT_EQ(back.Width(), 13);
    ASSERT_EQ(back.Height(), 5);
    EXPECT_EQ(back.GetPalette().entries.size(), image.GetPalette().entries.size());
    for (int y = 0; y < 5; ++y)
      EXPECT_EQ(std::memcmp(back.ScanLine(y), image.ScanLine(y), image.RowBytes()), 0)
          << BitsPerPixel(c.saved);
    // Re-encoding the loaded image must reproduce the original bytes, not just its pixels.
    EXPECT_EQ(back.EncodeBmp(), image.EncodeBmp());
  }
}

// A saved 24-bit 2 x 2 file turned top-down with resolution fields set.
std::vector<uint8_t> TopDownFile() {
  std::vector<uint8_t> f = Pattern(2, 2).EncodeBmp();
  std::vector<uint8_t> rows(f.begin() + 54, f.end());
  // Rows are 8 bytes (6 of pixels, 2 of padding); these two copies swap them so the top row is
  // stored first.
  std::copy(rows.begin() + 8, rows.end(), f.begin() + 54);
  std::copy(rows.begin(), rows.begin() + 8, f.begin() + 62);
  const uint8_t minus_two[4] = {0xFE, 0xFF, 0xFF, 0xFF};
  // Height -2 at offset 22 marks the rows as stored top-down.
  std::memcpy(f.data() + 22, minus_two, 4);
  f[38] = 0x13;  // 2835 pixels a metre
  f[39] = 0x0B;
  // The vertical resolution at offset 42 gets the same value as the horizontal one at 38.
  f[42] = 0x13;
  f[43] = 0x0B;
  return f;
}

TEST(BmpSave, LoadedFormsAreKeptUntilConverted) {
  std::vector<uint8_t> file = TopDownFile();
  RasterImage image;
  image.LoadFromMemory(file.data(), file.size());
  // In the top-down file the first stored row is y = 0, and pixel (1, 0) reads back as the colour
  // Pattern gave it.
  EXPECT_EQ(image.PixelColor(1, 0), (Rgb{40, 7, 199}));
  // The negative height and the resolution fields survive a load and an encode unchanged.
  EXPECT_EQ(image.EncodeBmp(), file);
  image.SetPalette(nullptr);  // no conversion: the form stays
  image.SetPixelFormat(PixelFormat::pf24bit);
  EXPECT_EQ(image.EncodeBmp(), file);

  // A conversion away and back drops the loaded form, so the output becomes the program's own
  // bottom-up file with zero resolutions.
  image.SetPixelFormat(PixelFormat::pf32bit);
  image.SetPixelFormat(PixelFormat::pf24bit);
  EXPECT_EQ(image.EncodeBmp(), Pattern(2, 2).EncodeBmp());

  // Core header: 12-byte header, 3-byte table entries, the full table.
  std::vector<uint8_t> core = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 32, 0,   0,   0,   12,   0, 0, 0,
                               3,   0,   1, 0, 1, 0, 1, 0, 0, 0, 0,  255, 255, 255, 0x40, 0, 0, 0};
  // Byte 2 is the low byte of the file size, which is 36.
  core[2] = static_cast<uint8_t>(core.size());
  // The image is 3 pixels wide and 1 bit deep, with table entries black then white; the data byte
  // 0x40 sets only the second pixel's bit, so pixel 1 is white.
  image.LoadFromMemory(core.data(), core.size());
  EXPECT_EQ(image.Format(), PixelFormat::pf1bit);
  EXPECT_EQ(image.PixelColor(1, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(image.EncodeBmp(), core);
}

TEST(BmpSave, ShortCoreTableIsWrittenWhole) {
  // An 8-bit core-header file whose data offset (32) leaves room for only 2
  // of the 256 table entries.
  std::vector<uint8_t> file = {'B', 'M', 36, 0, 0, 0, 0, 0, 0,  0,  32, 0,  0,  0,  12, 0, 0, 0,
                               1,   0,   1,  0, 1, 0, 8, 0, 10, 20, 30, 40, 50, 60, 1,  0, 0, 0};
  RasterImage image;
  image.LoadFromMemory(file.data(), file.size());
  ASSERT_EQ(image.GetPalette().entries.size(), 2u);
  // Index 1 selects the second 3-byte entry, stored blue 40, green 50, red 60.
  EXPECT_EQ(image.PixelColor(0, 0), (Rgb{60, 50, 40}));

  std::vector<uint8_t> expect(file.begin(), file.begin() + 32);
  expect[2] = 0x1E;  // 794 + 4 bytes
  expect[3] = 0x03;
  expect[10] = 0x1A;  // data at 794 = 14 + 12 + 256 x 3
  expect[11] = 0x03;
  // The 254 entries the file never held are written as zero bytes.
  expect.resize(794, 0);
  // The single pixel, index 1, padded to 4 bytes.
  expect.insert(expect.end(), {1, 0, 0, 0});
  EXPECT_EQ(image.EncodeBmp(), expect);
}

// True if every row of a 24-bit file holds zeros past its pixels.
bool PaddingIsZero(const std::vector<uint8_t>& file, int width, int height) {
  // The stride rounds a row's bytes up to a multiple of 4: width 5 uses 15 bytes and has a stride
  // of 16.
  const size_t used = 3 * static_cast<size_t>(width), stride = (used + 3) / 4 * 4;
  if (file.size() < 14) return false;
  const size_t offset =
      file[10] | file[11] << 8 | file[12] << 16 | static_cast<size_t>(file[13]) << 24;
  // Any other length, such as a file carrying a colour table, fails the check rather than being
  // scanned.
  if (file.size() != offset + stride * height) return false;
  for (int y = 0; y < height; ++y)
    for (size_t i = used; i < stride; ++i)
      if (file[offset + y * stride + i] != 0) return false;
  return true;
}

TEST(BmpSave, RowPaddingIsWrittenAsZeros) {
  // Widths 1, 2, 3 and 5 leave 1, 2, 3 and 1 bytes of padding.
  for (int width : {1, 2, 3, 5}) {
    // A 24-bit file whose padding holds 0xFF is written with zeros there.
    std::vector<uint8_t> clean = Pattern(width, 3).EncodeBmp();
    std::vector<uint8_t> dirty = clean;
    const size_t used = 3 * static_cast<size_t>(width), stride = (used + 3) / 4 * 4;
    for (size_t y = 0; y < 3; ++y)
      for (size_t i = used; i < stride; ++i) dirty[54 + y * stride + i] = 0xFF;
    RasterImage image;
    image.LoadFromMemory(dirty.data(), dirty.size());
    // Padding bytes read from a file are not carried into the file written.
    EXPECT_EQ(image.EncodeBmp(), clean) << width;

    // An 8-bit image of indices that are never 0, converted to 24 bits.
    RasterImage gray;
    gray.SetWidth(width);
    gray.SetHeight(4);
    gray.SetPixelFormat(PixelFormat::pf8bit);
    gray.SetPalette(&GrayRamp());
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < width; ++x) gray.ScanLine(y)[x] = static_cast<uint8_t>(100 + 10 * y + x);
    gray.SetPixelFormat(PixelFormat::pf24bit);
    EXPECT_TRUE(PaddingIsZero(gray.EncodeBmp(), width, 4)) << width;
  }
}

TEST(BmpSave, EmptyImageLeavesAnEmptyFile) {
  TempDir dir;
  WriteBytes(dir.File("a.bmp"), {1, 2, 3});
  RasterImage image;
  // The save still succeeds, and the 3 bytes already there are truncated, leaving an empty file
  // rather than removing it.
  image.SetWidth(5);  // no pixels while the height is 0
  ASSERT_TRUE(image.SaveToFile(dir.File("a.bmp")));
  EXPECT_TRUE(talvo_test::Exists(dir.File("a.bmp")));
  EXPECT_TRUE(ReadBytes(dir.File("a.bmp")).empty());
}

TEST(BmpSave, FailedSaveIsAFileCreateErrorAndLeavesNoFile) {
  TempDir dir;
  WriteBytes(dir.File("plain"), {1});
  RasterImage image = Pattern(2, 2);
  // One path has a missing directory and the other names a regular file as a directory, so neither
  // can be created.
  for (const std::string& path : {dir.File("missing/a.bmp"), dir.File("plain/a.bmp")}) {
    try {
      (void)image.SaveToFile(path);
      ADD_FAILURE() << path << " saved";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::FileCreate) << path;
    }
  }
  // The failed save under plain/ leaves plain itself untouched.
  EXPECT_EQ(ReadBytes(dir.File("plain")), std::vector<uint8_t>{1});
  ASSERT_TRUE(image.SaveToFile(dir.File("plain")));  // an existing file is replaced whole
  EXPECT_EQ(ReadBytes(dir.File("plain")), image.EncodeBmp());
}

}  // namespace
}  // namespace talvo
