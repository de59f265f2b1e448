// Loading BMP files: the public corpus, files cut at every length, and small
// files built byte by byte for the layouts and errors that matter.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>

#include "base/errors.h"

#include "os/file_io.h"

#include "image/bmp_codec.h"
#include "image/raster_image.h"

#include "gtest/gtest.h"
#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::TempDir;
using talvo_test::WriteBytes;

// ---- a BMP written field by field ----

struct RawBmp {
  uint32_t header_size = 40;
  int32_t width = 4;
  int32_t height = 2;
  uint16_t planes = 1;
  uint16_t bits = 8;
  uint32_t compression = 0;
  uint32_t colors_used = 0;
  int32_t x_ppm = 0;
  int32_t y_ppm = 0;
  std::vector<uint32_t> masks;  // after a short header, inside one that holds them
  std::vector<uint8_t> table;   // raw colour table bytes
  std::vector<uint8_t> pixels;  // raw pixel bytes
  size_t gap = 0;               // bytes between table and pixels
  int64_t data_offset = -1;     // -1: where the pixels really start
};

void Put(std::vector<uint8_t>& v, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> Build(const RawBmp& b) {
  std::vector<uint8_t> h;
  Put(h, b.header_size, 4);
  if (b.header_size == 12) {
    Put(h, static_cast<uint32_t>(b.width), 2);
    Put(h, static_cast<uint32_t>(b.height), 2);
    Put(h, b.planes, 2);
    Put(h, b.bits, 2);
  } else {
    Put(h, static_cast<uint32_t>(b.width), 4);
    Put(h, static_cast<uint32_t>(b.height), 4);
    Put(h, b.planes, 2);
    Put(h, b.bits, 2);
    Put(h, b.compression, 4);
    Put(h, b.pixels.size(), 4);
    Put(h, static_cast<uint32_t>(b.x_ppm), 4);
    Put(h, static_cast<uint32_t>(b.y_ppm), 4);
    Put(h, b.colors_used, 4);
    Put(h, 0, 4);
    // Masks lie inside a header that holds them (52 bytes and up, but the
    // 64-byte OS/2 header), after any other.
    const bool inside = b.header_size >= 52 && b.header_size != 64;
    if (inside)
      for (uint32_t m : b.masks) Put(h, m, 4);
    h.resize(std::max<size_t>(h.size(), b.header_size), 0);
    if (!inside)
      for (uint32_t m : b.masks) Put(h, m, 4);
  }
  const size_t pixel_start = 14 + h.size() + b.table.size() + b.gap;
  std::vector<uint8_t> f = {'B', 'M'};
  Put(f, pixel_start + b.pixels.size(), 4);
  Put(f, 0, 4);
  Put(f, b.data_offset < 0 ? pixel_start : static_cast<uint64_t>(b.data_offset), 4);
  f.insert(f.end(), h.begin(), h.end());
  f.insert(f.end(), b.table.begin(), b.table.end());
  f.insert(f.end(), b.gap, 0xEE);
  f.insert(f.end(), b.pixels.begin(), b.pixels.end());
  return f;
}

// An 8-bit 4 x 2 file: colour i is (10 i, 20 i, 30 i); bottom row 0 1 2 3, top row 4 5 6 7.
RawBmp Gray8() {
  RawBmp b;
  b.colors_used = 8;
  for (int i = 0; i < 8; ++i) {
    b.table.push_back(static_cast<uint8_t>(30 * i));
    b.table.push_back(static_cast<uint8_t>(20 * i));
    b.table.push_back(static_cast<uint8_t>(10 * i));
    b.table.push_back(0);
  }
  b.pixels = {0, 1, 2, 3, 4, 5, 6, 7};
  return b;
}

std::string ErrorKind(const std::vector<uint8_t>& bytes) {
  RasterImage image;
  try {
    image.LoadFromMemory(bytes.data(), bytes.size());
  } catch (const Error& e) {
    return e.what();
  }
  return "loaded";
}

const char kNotValid[] = "Bitmap image is not valid";
const char kReadError[] = "Stream read error";

// ---- small files ----

TEST(BmpLoad, ReadsRowsBottomUpThroughThePalette) {
  std::vector<uint8_t> f = Build(Gray8());
  RasterImage image;
  image.LoadFromMemory(f.data(), f.size());
  EXPECT_EQ(image.Format(), PixelFormat::pf8bit);
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Height(), 2);
  ASSERT_EQ(image.GetPalette().entries.size(), 8u);
  EXPECT_EQ(image.ScanLine(0)[0], 4);  // the top row is stored last
  EXPECT_EQ(image.ScanLine(1)[3], 3);
  EXPECT_EQ(image.PixelColor(1, 0), (Rgb{50, 100, 150}));
}

TEST(BmpLoad, ReadsTopDownAndCoreLayouts) {
  RawBmp top = Gray8();
  top.height = -2;
  std::vector<uint8_t> f = Build(top);
  RasterImage image;
  image.LoadFromMemory(f.data(), f.size());
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(image.ScanLine(0)[0], 0);

  RawBmp core;
  core.header_size = 12;
  core.bits = 4;
  core.width = 3;
  core.height = 1;
  for (int i = 0; i < 16; ++i)
    core.table.insert(core.table.end(), {uint8_t(i), uint8_t(i), uint8_t(16 * i)});
  core.pixels = {0x1F, 0x20, 0, 0};
  f = Build(core);
  image.LoadFromMemory(f.data(), f.size());
  EXPECT_EQ(image.Format(), PixelFormat::pf4bit);
  EXPECT_EQ(image.PixelColor(0, 0), (Rgb{16, 1, 1}));
  EXPECT_EQ(image.PixelColor(1, 0), (Rgb{240, 15, 15}));
  EXPECT_EQ(image.PixelColor(2, 0), (Rgb{32, 2, 2}));
}

TEST(BmpLoad, PicksFormatsByDepthAndMasks) {
  struct Case {
    uint16_t bits;
    uint32_t header_size;
    std::vector<uint32_t> masks;
    PixelFormat format;
  } cases[] = {
      {16, 40, {}, PixelFormat::pf15bit},
      {16, 40, {0x7C00, 0x3E0, 0x1F}, PixelFormat::pfCustom},  // 5-5-5 bit fields
      {16, 40, {0xF800, 0x7E0, 0x1F}, PixelFormat::pf16bit},
      {16, 56, {0xF800, 0x7E0, 0x1F, 0}, PixelFormat::pf16bit},
      {16, 108, {0xF00, 0xF0, 0xF, 0xF000}, PixelFormat::pfCustom},
      {24, 40, {}, PixelFormat::pf24bit},
      {32, 40, {}, PixelFormat::pf32bit},
      {32, 40, {0xFF0000, 0xFF00, 0xFF}, PixelFormat::pfCustom},
      {32, 124, {0xFF, 0xFF00, 0xFF0000, 0}, PixelFormat::pfCustom},
  };
  for (const Case& c : cases) {
    RawBmp b;
    b.header_size = c.header_size;
    b.bits = c.bits;
    b.width = 1;
    b.height = 1;
    b.masks = c.masks;
    b.compression = c.masks.empty() ? 0 : 3;
    b.pixels.assign(4, 0xFF);
    std::vector<uint8_t> f = Build(b);
    RasterImage image;
    image.LoadFromMemory(f.data(), f.size());
    EXPECT_EQ(image.Format(), c.format) << c.bits << " bits, header " << c.header_size;
    EXPECT_EQ(image.PixelColor(0, 0), (Rgb{255, 255, 255}));
  }
}

TEST(BmpLoad, ReadsAnyInfoHeaderOf40BytesOrMore) {
  // The fields of the 40-byte header are read and the rest skipped; bit-field
  // masks follow a header too short to hold them and sit inside a longer one.
  for (uint32_t size : {40u, 41u, 44u, 51u, 52u, 56u, 64u, 66u, 108u, 124u, 200u, 4000u}) {
    RawBmp gray = Gray8();
    gray.header_size = size;
    std::vector<uint8_t> f = Build(gray);
    RasterImage image;
    ASSERT_EQ(ErrorKind(f), "loaded") << size;
    image.LoadFromMemory(f.data(), f.size());
    EXPECT_EQ(image.Format(), PixelFormat::pf8bit) << size;
    EXPECT_EQ(image.GetPalette().entries.size(), 8u) << size;
    EXPECT_EQ(image.PixelColor(1, 0), (Rgb{50, 100, 150})) << size;
    EXPECT_EQ(image.PixelColor(3, 1), (Rgb{30, 60, 90})) << size;

    RawBmp fields;
    fields.header_size = size;
    fields.bits = 16;
    fields.width = 2;
    fields.height = 1;
    fields.compression = 3;
    fields.masks = {0xF800, 0x7E0, 0x1F};
    fields.pixels = {0x00, 0xF8, 0x1F, 0x00};  // pure red, pure blue
    f = Build(fields);
    ASSERT_EQ(ErrorKind(f), "loaded") << size;
    image.LoadFromMemory(f.data(), f.size());
    EXPECT_EQ(image.Format(), PixelFormat::pf16bit) << size;
    EXPECT_EQ(image.PixelColor(0, 0), (Rgb{255, 0, 0})) << size;
    EXPECT_EQ(image.PixelColor(1, 0), (Rgb{0, 0, 255})) << size;
  }
}

TEST(BmpLoad, RefusesLayoutsItCannotRead) {
  struct Case {
    const char* name;
    void (*change)(RawBmp&);
    const char* error;
  } cases[] = {
      {"planes 2", [](RawBmp& b) { b.planes = 2; }, kNotValid},
      {"2 bits", [](RawBmp& b) { b.bits = 2; }, kNotValid},
      {"64 bits", [](RawBmp& b) { b.bits = 64; }, kNotValid},
      {"header 16", [](RawBmp& b) { b.header_size = 16; }, kNotValid},
      {"header 39", [](RawBmp& b) { b.header_size = 39; }, kNotValid},
      {"header 0", [](RawBmp& b) { b.header_size = 0; }, kNotValid},
      {"width 0", [](RawBmp& b) { b.width = 0; }, kNotValid},
      {"width negative", [](RawBmp& b) { b.width = -4; }, kNotValid},
      {"height 0", [](RawBmp& b) { b.height = 0; }, kNotValid},
      {"height minimum", [](RawBmp& b) { b.height = INT32_MIN; }, kNotValid},
      {"jpeg", [](RawBmp& b) { b.compression = 4; }, kNotValid},
      {"png", [](RawBmp& b) { b.compression = 5; }, kNotValid},
      {"alpha bit fields", [](RawBmp& b) { b.compression = 6; }, kNotValid},
      {"rle4 at 8 bits", [](RawBmp& b) { b.compression = 2; }, kNotValid},
      {"bit fields at 8 bits",
       [](RawBmp& b) {
         b.compression = 3;
         b.masks = {1, 2, 4};
       },
       kNotValid},
      {"rle top-down",
       [](RawBmp& b) {
         b.compression = 1;
         b.height = -2;
       },
       kNotValid},
      {"too large",
       [](RawBmp& b) {
         b.width = 100000;
         b.height = 100000;
       },
       kNotValid},
      {"table past the end", [](RawBmp& b) { b.colors_used = 0x40000000; }, kReadError},
      {"pixels cut", [](RawBmp& b) { b.pixels.pop_back(); }, kReadError},
  };
  for (const Case& c : cases) {
    RawBmp b = Gray8();
    c.change(b);
    EXPECT_EQ(ErrorKind(Build(b)), c.error) << c.name;
  }
  EXPECT_EQ(ErrorKind({'B', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}), kNotValid);
  // A header longer than the file: the file ends inside it.
  std::vector<uint8_t> f = Build(Gray8());
  for (uint32_t size : {0x7FFFFFFFu, 0xFFFFFFFFu, static_cast<uint32_t>(f.size())}) {
    for (int i = 0; i < 4; ++i) f[14 + i] = static_cast<uint8_t>(size >> (8 * i));
    EXPECT_EQ(ErrorKind(f), kReadError) << size;
  }
}

TEST(BmpLoad, RefusesMasksThatAreEmptyOverlappingOrScattered) {
  struct Case {
    uint16_t bits;
    uint32_t header_size;  // masks after a 40-byte header, inside a 108-byte one
    std::vector<uint32_t> masks;
  } cases[] = {
      {16, 40, {0xFF00, 0xFF, 0}},                // empty
      {16, 40, {0xF800, 0x0FE0, 0x1F}},           // red and green share a bit
      {16, 40, {0xF0F0, 0x0F00, 0x000F}},         // scattered
      {16, 40, {0x1F0000, 0x7E0, 0x1F}},          // past the pixel
      {32, 40, {0xFF0000, 0x01FF00, 0xFF}},       // red and green share a bit
      {32, 108, {0xFF0000, 0xFF00, 0x1FF}},       // green and blue share a bit
      {32, 108, {0xFFFFFF, 0xFF00, 0xFF000000}},  // red holds all of green
      {16, 108, {0x7C00, 0x03E0, 0x7C00, 0}},     // red and blue the same
  };
  for (const Case& c : cases) {
    RawBmp b;
    b.header_size = c.header_size;
    b.bits = c.bits;
    b.width = 2;
    b.height = 1;
    b.compression = 3;
    b.masks = c.masks;
    b.pixels.assign(8, 0);
    EXPECT_EQ(ErrorKind(Build(b)), kNotValid)
        << c.bits << " bits: " << std::hex << c.masks[0] << " " << c.masks[1] << " " << c.masks[2];
  }
}

TEST(BmpLoad, ReadsPixelsAtTheDataOffset) {
  RawBmp b = Gray8();
  b.gap = 100;  // a writer may leave room between table and pixels
  std::vector<uint8_t> f = Build(b);
  RasterImage image;
  image.LoadFromMemory(f.data(), f.size());
  EXPECT_EQ(image.ScanLine(1)[1], 1);

  // An offset inside the table, or past the end, falls back to after the table.
  for (int64_t offset : {int64_t{0}, int64_t{60}, int64_t{100000}}) {
    b = Gray8();
    b.data_offset = offset;
    f = Build(b);
    image.LoadFromMemory(f.data(), f.size());
    EXPECT_EQ(image.ScanLine(1)[1], 1) << offset;
  }
}

TEST(BmpLoad, ShortImpliedTableEndsAtTheDataOffset) {
  // No colour count: 2^8 entries are implied, but the data offset says the
  // pixels start after the third; the table ends there, whatever the header.
  for (uint32_t header_size : {12u, 40u, 124u}) {
    RawBmp b;
    b.header_size = header_size;
    b.width = 2;
    b.height = 1;
    b.bits = 8;
    const int entry = header_size == 12 ? 3 : 4;
    for (int i = 0; i < 3; ++i) {
      b.table.insert(b.table.end(), {uint8_t(10 * i), uint8_t(20 * i), uint8_t(30 * i)});
      if (entry == 4) b.table.push_back(0);
    }
    b.pixels = {2, 1, 0, 0};
    std::vector<uint8_t> f = Build(b);
    RasterImage image;
    image.LoadFromMemory(f.data(), f.size());
    EXPECT_EQ(image.GetPalette().entries.size(), 3u) << header_size;
    EXPECT_EQ(image.ScanLine(0)[0], 2) << header_size;
    EXPECT_EQ(image.ScanLine(0)[1], 1) << header_size;
    EXPECT_EQ(image.PixelColor(0, 0), (Rgb{60, 40, 20})) << header_size;
  }
}

TEST(BmpLoad, DecodesRunLengthCodesWithClipping) {
  RawBmp b = Gray8();
  b.compression = 1;
  b.width = 4;
  b.height = 3;
  // bottom row: run of 6 (cut at the edge), end of line; delta (1, 1) to the
  // top row, literal 3 4 5 6 cut at the edge; a delta past the top ends it.
  b.pixels = {6, 1, 0, 0, 0, 2, 1, 1, 0, 4, 3, 4, 5, 6, 0, 2, 0, 9, 2, 7};
  std::vector<uint8_t> f = Build(b);
  RasterImage image;
  image.LoadFromMemory(f.data(), f.size());
  EXPECT_EQ(image.Format(), PixelFormat::pf8bit);
  const uint8_t expect[3][4] = {{0, 3, 4, 5}, {0, 0, 0, 0}, {1, 1, 1, 1}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.ScanLine(y)[x], expect[y][x]) << x << "," << y;

  RawBmp b4 = Gray8();
  b4.bits = 4;
  b4.compression = 2;
  b4.width = 5;
  b4.height = 1;
  b4.pixels = {3, 0x12, 0, 3, 0x45, 0x60, 0, 1};  // run 1 2 1, literal 4 5 6 (cut)
  f = Build(b4);
  image.LoadFromMemory(f.data(), f.size());
  EXPECT_EQ(image.Format(), PixelFormat::pf4bit);
  EXPECT_EQ(image.ScanLine(0)[0], 0x12);
  EXPECT_EQ(image.ScanLine(0)[1], 0x14);
  EXPECT_EQ(image.ScanLine(0)[2], 0x50);
}

// Run-length data short of the size it declares: up to 2^20 pixels any size
// goes; beyond, at most 128 pixels a byte of codes (a run paints 255 with 2).
struct RleSizeCase {
  int bits;
  int32_t width, height;
  size_t code_bytes;  // runs of 255 pixels, then an end of bitmap
  bool loads;
};

TEST(BmpLoad, RunLengthFilesMayDeclareOnlyWhatTheirCodesCouldPaint) {
  const RleSizeCase cases[] = {
      {8, 1024, 1024, 2, true},        // 2^20 pixels: any size
      {8, 1025, 1024, 2, false},       // one row more, only an end of bitmap
      {8, 32768, 32768, 2, false},     // the 1 KB bomb
      {4, 32768, 32768, 2, false},     // the 120-byte bomb
      {8, 4096, 4096, 131072, true},   // exactly 128 pixels a byte
      {8, 4096, 4096, 131071, false},  // one byte short of it
      {8, 4096, 4096, 131070, false},  // two bytes short of it
      {8, 4097, 4096, 131104, true},   // 4097 x 4096 = 128 x 131104
      {8, 4097, 4096, 131103, false},  // one pixel more than 128 a byte
      {4, 4096, 4096, 131072, true},
      {8, 16384, 16384, 1 << 20, false},  // a 1 MB file declaring 256 M pixels
      // Sizes no multiple of 128: a single pixel, or 127, past 128 a byte.
      {8, 4097, 4097, 131136, false},  // 4097 x 4097 = 128 x 131136 + 1
      {8, 4097, 4097, 131137, true},
      {4, 4095, 4097, 131071, false},  // 4095 x 4097 = 128 x 131071 + 127
      {8, 4095, 4097, 131072, true},
  };
  for (const RleSizeCase& c : cases) {
    RawBmp b = Gray8();
    b.bits = static_cast<uint16_t>(c.bits);
    b.compression = c.bits == 8 ? 1 : 2;
    b.width = c.width;
    b.height = c.height;
    b.pixels.clear();
    while (b.pixels.size() + 2 < c.code_bytes) b.pixels.insert(b.pixels.end(), {255, 1});
    b.pixels.resize(c.code_bytes - 2, 0);
    b.pixels.insert(b.pixels.end(), {0, 1});
    std::vector<uint8_t> f = Build(b);
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                             std::to_string(c.code_bytes);
    EXPECT_EQ(ErrorKind(f), c.loads ? "loaded" : kNotValid) << what;
    int width = 0, height = 0;
    EXPECT_EQ(ReadBmpSize(SourceFromBytes(f.data(), f.size()), width, height), c.loads) << what;
    if (c.loads) {
      EXPECT_EQ(width, c.width) << what;
      EXPECT_EQ(height, c.height) << what;
    }
  }
}

TEST(BmpLoad, ReadBmpSizeReadsOnlyTheHeaders) {
  RawBmp b = Gray8();
  b.width = 300;
  b.height = -200;  // top-down
  b.pixels.assign(300 * 200, 1);
  std::vector<uint8_t> f = Build(b);
  f.resize(f.size() - 1);  // pixels cut short: the load refuses, the size is still read
  int width = 0, height = 0;
  ASSERT_TRUE(ReadBmpSize(SourceFromBytes(f.data(), f.size()), width, height));
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 200);
  EXPECT_EQ(ErrorKind(f), kReadError);
  f[28] = 7;  // 7 bits a pixel
  EXPECT_FALSE(ReadBmpSize(SourceFromBytes(f.data(), f.size()), width, height));
  EXPECT_FALSE(ReadBmpSize(SourceFromBytes(f.data(), 0), width, height));
  EXPECT_FALSE(ReadBmpSize(SourceFromBytes(f.data(), 10), width, height));
}

TEST(BmpLoad, EmptyFileGivesAnEmptyImageAndFailuresKeepTheOldOne) {
  TempDir dir;
  std::vector<uint8_t> f = Build(Gray8());
  RasterImage image;
  image.LoadFromMemory(f.data(), f.size());
  f[28] = 7;  // 7 bits a pixel
  EXPECT_THROW(image.LoadFromMemory(f.data(), f.size()), Error);
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Format(), PixelFormat::pf8bit);

  WriteBytes(dir.File("empty.bmp"), {});
  image.LoadFromFile(dir.File("empty.bmp"));
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
  EXPECT_EQ(image.ScanLine(0), nullptr);
}

TEST(BmpLoad, MissingFolderOrLockedFileIsAFileOpenError) {
  TempDir dir;
  WriteBytes(dir.File("a.bmp"), Build(Gray8()));
  LockedFile lock;
  ASSERT_TRUE(OpenLocked(dir.File("a.bmp"), LockMode::Exclusive, lock));
  for (const std::string& path : {dir.File("missing.bmp"), dir.path, dir.File("a.bmp")}) {
    RasterImage image;
    try {
      image.LoadFromFile(path);
      ADD_FAILURE() << path << " loaded";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::FileOpen) << path;
    }
  }
  // The holder itself loads through its lock.
  RasterImage held;
  held.LoadFromOpenFile(lock, dir.File("a.bmp"));
  EXPECT_EQ(held.Width(), 4);
  CloseLocked(lock);
  RasterImage image;
  image.LoadFromFile(dir.File("a.bmp"));
  EXPECT_EQ(image.Width(), 4);
}

// ---- the corpus ----

std::string Corpus() { return TALVO_BMPSUITE_DIR; }

bool HaveCorpus() { return talvo_test::Exists(Corpus() + "/README.txt"); }

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 4 && n.substr(n.size() - 4) == ".bmp") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<uint8_t> FileBytes(const std::string& path) { return talvo_test::ReadBytes(path); }

// Compares an image with a binary PPM (top row first); returns the largest
// channel difference, or -1 for a size mismatch or no reference.
int DiffFromReference(RasterImage& image, const std::string& ppm_path) {
  std::vector<uint8_t> ppm = FileBytes(ppm_path);
  if (ppm.empty()) return -1;
  int w = 0, h = 0, max = 0, consumed = 0;
  if (std::sscanf(reinterpret_cast<const char*>(ppm.data()), "P6 %d %d %d%n", &w, &h, &max,
                  &consumed) != 3)
    return -1;
  const uint8_t* rgb = ppm.data() + consumed + 1;
  if (w != image.Width() || h != image.Height()) return -1;
  image.SetPixelFormat(PixelFormat::pf24bit);
  int worst = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = image.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const uint8_t* ref = rgb + 3 * (static_cast<size_t>(y) * w + x);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(row[3 * x + 2 - c] - ref[c]));
    }
  }
  return worst;
}

// Channels narrower than 8 bits may be scaled up in more than one fair way.
int Tolerance(const RasterImage& image) {
  return image.BitsPerPixel() == 16 || image.Format() == PixelFormat::pfCustom ? 4 : 0;
}

// The reference pictures of these run-length files are wrong (their decoder
// misreads RLE4 and deltas); each is checked against the same picture stored
// uncompressed instead, where pixels that no code reaches show entry 0.
const std::map<std::string, std::string> kRleTwins = {{"g/pal4rle.bmp", "g/pal4.bmp"},
                                                      {"q/pal4rlecut.bmp", "g/pal4.bmp"},
                                                      {"q/pal4rletrns.bmp", "g/pal4.bmp"},
                                                      {"q/pal8rlecut.bmp", "g/pal8.bmp"},
                                                      {"q/pal8rletrns.bmp", "g/pal8.bmp"}};

// Pixels that differ from the twin and are not entry 0 of the palette.
int MismatchesWithTwin(const std::string& name, const std::string& twin_name) {
  RasterImage image, twin;
  image.LoadFromFile(Corpus() + "/" + name);
  twin.LoadFromFile(Corpus() + "/" + twin_name);
  if (image.Width() != twin.Width() || image.Height() != twin.Height()) return -1;
  const PaletteEntry& e = image.GetPalette().entries.at(0);
  const Rgb unset{e.red, e.green, e.blue};
  int mismatches = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      Rgb c = image.PixelColor(x, y);
      if (!(c == twin.PixelColor(x, y)) && !(c == unset)) ++mismatches;
    }
  return mismatches;
}

// Loads name (under the corpus) and compares it with its reference picture
// or its twin; false when it cannot be loaded.
void ExpectPictureMatches(const std::string& name) {
  RasterImage image;
  ASSERT_NO_THROW(image.LoadFromFile(Corpus() + "/" + name)) << name;
  auto twin = kRleTwins.find(name);
  if (twin != kRleTwins.end()) {
    EXPECT_EQ(MismatchesWithTwin(name, twin->second), 0) << name;
    return;
  }
  const std::string ref =
      Corpus() + "/ref/" + name.substr(0, 1) + "-" + name.substr(2, name.size() - 6) + ".ppm";
  if (name[0] == 'q' && !talvo_test::Exists(ref)) return;
  const int tolerance = Tolerance(image);
  const int diff = DiffFromReference(image, ref);
  EXPECT_GE(diff, 0) << name;
  EXPECT_LE(diff, tolerance) << name;
}

TEST(BmpCorpus, GoodFilesMatchTheirReferencePictures) {
  if (!HaveCorpus()) GTEST_SKIP() << "BMP corpus not found at " << Corpus();
  std::vector<std::string> names = FilesIn(Corpus() + "/g");
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) ExpectPictureMatches("g/" + name);
}

TEST(BmpCorpus, QuestionableFilesAreReadOrRefused) {
  if (!HaveCorpus()) GTEST_SKIP() << "BMP corpus not found at " << Corpus();
  const std::map<std::string, std::string> refused = {
      {"pal1huffmsb.bmp", kNotValid},  {"pal2.bmp", kNotValid},      {"pal2color.bmp", kNotValid},
      {"pal8os2v2-16.bmp", kNotValid}, {"rgb24jpeg.bmp", kNotValid}, {"rgb24png.bmp", kNotValid},
      {"rgb24rle24.bmp", kNotValid},   {"rgba32abf.bmp", kNotValid}, {"rgba64.bmp", kNotValid}};
  for (const std::string& name : FilesIn(Corpus() + "/q")) {
    auto it = refused.find(name);
    if (it != refused.end())
      EXPECT_EQ(ErrorKind(FileBytes(Corpus() + "/q/" + name)), it->second) << name;
    else ExpectPictureMatches("q/" + name);
  }
}

TEST(BmpCorpus, BadFilesAreRefusedOrClipped) {
  if (!HaveCorpus()) GTEST_SKIP() << "BMP corpus not found at " << Corpus();
  // Files whose only fault lies in a field the loader does not use, or in
  // codes it clips, load.
  const std::map<std::string, std::string> expect = {
      {"badbitcount.bmp", kNotValid},     {"badbitssize.bmp", "loaded"},
      {"baddens1.bmp", "loaded"},         {"baddens2.bmp", "loaded"},
      {"badfilesize.bmp", "loaded"},      {"badheadersize.bmp", "loaded"},
      {"badpalettesize.bmp", kReadError}, {"badplanes.bmp", kNotValid},
      {"badrle.bmp", "loaded"},           {"badrle4.bmp", "loaded"},
      {"badrle4bis.bmp", "loaded"},       {"badrle4ter.bmp", "loaded"},
      {"badrlebis.bmp", "loaded"},        {"badrleter.bmp", "loaded"},
      {"badwidth.bmp", kNotValid},        {"pal8badindex.bmp", "loaded"},
      {"reallybig.bmp", kNotValid},       {"rgb16-880.bmp", kNotValid},
      {"rletopdown.bmp", kNotValid},      {"shortfile.bmp", kReadError}};
  for (const std::string& name : FilesIn(Corpus() + "/b")) {
    auto it = expect.find(name);
    ASSERT_NE(it, expect.end()) << name;
    EXPECT_EQ(ErrorKind(FileBytes(Corpus() + "/b/" + name)), it->second) << name;
  }
}

TEST(BmpCorpus, FilesCutAtEveryLengthNeverReadPastTheirEnd) {
  if (!HaveCorpus()) GTEST_SKIP() << "BMP corpus not found at " << Corpus();
  for (const char* name : {"g/pal1.bmp", "g/pal4rle.bmp", "g/pal8os2.bmp", "g/pal8v5.bmp",
                           "g/rgb16-565pal.bmp", "g/rgb32bf.bmp", "q/pal8offs.bmp"}) {
    std::vector<uint8_t> whole = FileBytes(Corpus() + "/" + name);
    const bool rle = std::strstr(name, "rle") != nullptr;
    for (size_t n = 1; n < whole.size(); ++n) {
      // A copy of exactly n bytes, so that the sanitizers see any read past it.
      std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
      std::string result = ErrorKind(cut);
      if (!rle || result != "loaded") {
        ASSERT_EQ(result, kReadError) << name << " cut at " << n;
      }
    }
  }
}

}  // namespace
}  // namespace talvo
