// The frame import: exactly the second frame's rows and palette change, and
// every refusal leaves the whole resource file as it was.
#include "resfile/write_font_to_res.h"

#include <climits>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "base/errors.h"

#include "os/file_io.h"

#include "image/palette.h"

#include "resfile/read_font_from_res.h"

#include "support/bmp_fixture.h"
#include "support/res_builder.h"
#include "support/test_support.h"

namespace talvo {
namespace {

using res_test::BuildResFile;
using res_test::BuiltFile;
using res_test::Frame;
using res_test::TestResource;
using talvo_test::Bgr;
using talvo_test::BmpSpec;
using talvo_test::MakeBmp;
using talvo_test::ReadBytes;
using talvo_test::WriteBytes;

// The colour of palette entry i in the test images: no two alike.
Bgr EntryColour(int i) {
  return Bgr{static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i)};
}

BmpSpec IndexedImage(int width, int height, int colours) {
  BmpSpec bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bits = 8;
  for (int i = 0; i < colours; ++i) bmp.palette.push_back(EntryColour(i));
  for (int i = 0; i < width * height; ++i) {
    bmp.indices.push_back(static_cast<uint8_t>((i * 37 + 11) % colours));
  }
  return bmp;
}

// The file after an import of bmp into the frame starting at frame: rows
// top row first, then red, green, blue, 0xFF for each palette entry.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, uint32_t frame, const BmpSpec& bmp,
                             const std::vector<PaletteEntry>& palette) {
  std::copy(bmp.indices.begin(), bmp.indices.end(), bytes.begin() + frame + 8);
  size_t at = frame + 8 + bmp.indices.size();
  for (size_t i = 0; i < 256; ++i) {
    PaletteEntry e = i < palette.size() ? palette[i] : PaletteEntry{};
    bytes[at + 4 * i] = e.red;
    bytes[at + 4 * i + 1] = e.green;
    bytes[at + 4 * i + 2] = e.blue;
    bytes[at + 4 * i + 3] = 0xFF;
  }
  return bytes;
}

std::vector<PaletteEntry> EntriesOf(const BmpSpec& bmp) {
  std::vector<PaletteEntry> entries;
  for (const Bgr& c : bmp.palette) entries.push_back(PaletteEntry{c.r, c.g, c.b, 0});
  return entries;
}

struct Outcome {
  bool ok;
  FrameImportResult result;
};

// A refusal is what the command reports with "Write File Fail.": anything but
// success and a missing file.
bool Refused(const Outcome& o) {
  return o.result.outcome != FrameImportOutcome::Written &&
         o.result.outcome != FrameImportOutcome::NoResFile;
}

struct ImportTest : testing::Test {
  talvo_test::TempDir dir;
  std::string res = dir.File("game.res");
  std::string font = dir.File("font.bmp");

  Outcome Import(int32_t res_id, int32_t frame_id = 2) {
    FrameImportResult r = WriteFontToRes(res, res_id, frame_id, font, "");
    return Outcome{r.outcome == FrameImportOutcome::Written, r};
  }
};

// Three resources; resource 1 holds the target: an 8-bit 6 x 4 second frame.
BuiltFile GameFile(uint8_t kind = 2) {
  return BuildResFile({{1, {Frame(4, 4, 24, 1)}},
                       {kind, {Frame(5, 3, 8, 2), Frame(6, 4, 8, 3), Frame(2, 2, 8, 4)}},
                       {2, {Frame(6, 4, 8, 5), Frame(6, 4, 8, 6)}}});
}

TEST_F(ImportTest, ReplacesExactlyTheSecondFramesRowsAndPalette) {
  BmpSpec bmp = IndexedImage(6, 4, 256);
  WriteBytes(font, MakeBmp(bmp));
  for (int32_t frame_id : {1, 2, 5, 0, -3, INT32_MIN}) {
    BuiltFile file = GameFile();
    WriteBytes(res, file.bytes);
    Outcome o = Import(1, frame_id);
    EXPECT_TRUE(o.ok) << frame_id;
    EXPECT_EQ(ReadBytes(res), Patched(file.bytes, file.frames[1][1], bmp, EntriesOf(bmp)))
        << frame_id;
  }
}

TEST_F(ImportTest, KindIsNotLookedAt) {
  BmpSpec bmp = IndexedImage(6, 4, 256);
  WriteBytes(font, MakeBmp(bmp));
  BuiltFile file = GameFile(7);
  WriteBytes(res, file.bytes);
  EXPECT_TRUE(Import(1).ok);
  EXPECT_EQ(ReadBytes(res), Patched(file.bytes, file.frames[1][1], bmp, EntriesOf(bmp)));
}

TEST_F(ImportTest, ShortColourTableLeavesTheMissingEntriesBlack) {
  BmpSpec bmp = IndexedImage(6, 4, 16);
  WriteBytes(font, MakeBmp(bmp));
  BuiltFile file = GameFile();
  WriteBytes(res, file.bytes);
  EXPECT_TRUE(Import(1).ok);
  EXPECT_EQ(ReadBytes(res), Patched(file.bytes, file.frames[1][1], bmp, EntriesOf(bmp)));
}

TEST_F(ImportTest, TrueColourImageGoesInThroughTheHalftonePalette) {
  // Colours of the halftone cube come through unchanged; others take the
  // nearest halftone entry.
  const Bgr colours[] = {{0, 0, 255}, {0, 255, 0},    {255, 0, 0},   {255, 255, 255},
                         {0, 0, 0},   {153, 102, 51}, {10, 200, 90}, {128, 128, 128}};
  BmpSpec bmp;
  bmp.width = 6;
  bmp.height = 4;
  for (int i = 0; i < 24; ++i) bmp.pixels.push_back(colours[(i * 5) % 8]);
  WriteBytes(font, MakeBmp(bmp));
  BuiltFile file = GameFile();
  WriteBytes(res, file.bytes);
  ASSERT_TRUE(Import(1).ok);

  BmpSpec converted = bmp;
  for (const Bgr& c : bmp.pixels) {
    converted.indices.push_back(NearestIndex(HalftonePalette(), Rgb{c.r, c.g, c.b}));
  }
  EXPECT_EQ(ReadBytes(res),
            Patched(file.bytes, file.frames[1][1], converted, HalftonePalette().entries));
  // Pure red is red in the game's palette.
  std::vector<uint8_t> after = ReadBytes(res);
  uint32_t rows = file.frames[1][1] + 8;
  size_t red = size_t{after[rows + 0]};
  EXPECT_EQ(after[rows + 24 + 4 * red], 255);
  EXPECT_EQ(after[rows + 24 + 4 * red + 1], 0);
  EXPECT_EQ(after[rows + 24 + 4 * red + 2], 0);
}

TEST_F(ImportTest, MismatchesWriteNothing) {
  struct Case {
    const char* name;
    int width, height;
    uint8_t second_bits;  // depth of resource 1's second frame
    uint8_t first_bits;   // depth of its first frame
  };
  const Case cases[] = {
      {"one pixel wider", 7, 4, 8, 8},      {"one pixel taller", 6, 5, 8, 8},
      {"one pixel narrower", 5, 4, 8, 8},   {"second frame 24-bit", 6, 4, 24, 8},
      {"second frame 32-bit", 6, 4, 32, 8}, {"first frame not 8-bit", 6, 4, 8, 24},
  };
  for (const Case& c : cases) {
    WriteBytes(font, MakeBmp(IndexedImage(c.width, c.height, 256)));
    BuiltFile file = BuildResFile(
        {{2, {Frame(4, 4, 8, 1)}},
         {2, {Frame(5, 3, c.first_bits, 2), Frame(6, 4, c.second_bits, 3), Frame(9, 9, 8, 4)}}});
    WriteBytes(res, file.bytes);
    Outcome o = Import(1);
    EXPECT_FALSE(o.ok) << c.name;
    EXPECT_TRUE(Refused(o)) << c.name;
    EXPECT_EQ(o.result.image_width, c.width) << c.name;
    EXPECT_EQ(o.result.image_height, c.height) << c.name;
    EXPECT_EQ(ReadBytes(res), file.bytes) << c.name;
  }
}

TEST_F(ImportTest, EveryCutOfTheFileFailsWithoutWriting) {
  // The target frame ends the file, so every shorter file lacks some byte
  // that the import would read or write.
  WriteBytes(font, MakeBmp(IndexedImage(6, 4, 256)));
  BuiltFile file = BuildResFile({{2, {Frame(5, 3, 8, 1), Frame(6, 4, 8, 2)}}});
  for (size_t length = 0; length < file.bytes.size(); ++length) {
    std::vector<uint8_t> cut(file.bytes.begin(), file.bytes.begin() + length);
    WriteBytes(res, cut);
    Outcome o = Import(0);
    ASSERT_FALSE(o.ok) << length;
    ASSERT_TRUE(Refused(o)) << length;
    ASSERT_EQ(ReadBytes(res), cut) << length;
  }
  WriteBytes(res, file.bytes);
  EXPECT_TRUE(Import(0).ok);
  for (int32_t res_id : {1, 1000, -3, INT32_MAX}) {
    WriteBytes(res, file.bytes);
    Outcome o = Import(res_id);
    EXPECT_FALSE(o.ok) << res_id;
    EXPECT_TRUE(Refused(o)) << res_id;
    EXPECT_EQ(ReadBytes(res), file.bytes) << res_id;
  }
}

TEST_F(ImportTest, LockedFileIsNotWritten) {
  WriteBytes(font, MakeBmp(IndexedImage(6, 4, 256)));
  BuiltFile file = GameFile();
  WriteBytes(res, file.bytes);
  for (LockMode mode : {LockMode::Shared, LockMode::Exclusive}) {
    LockedFile held;  // another run reading or patching the file
    ASSERT_TRUE(OpenLocked(res, mode, held));
    Outcome o = Import(1);
    CloseLocked(held);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.result.outcome, FrameImportOutcome::CannotLock);
    EXPECT_EQ(ReadBytes(res), file.bytes);
  }
}

TEST_F(ImportTest, MissingResourceFileIsRefusedBeforeTheImageIsLoaded) {
  // FontFile is missing too: loading it would throw.
  res = dir.File("none.res");
  Outcome o = Import(1);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.result.outcome, FrameImportOutcome::NoResFile);
  res = dir.path;  // a folder is no file
  EXPECT_FALSE(Import(1).ok);
}

TEST_F(ImportTest, UnreadableImageThrowsBeforeTheFileIsOpened) {
  BuiltFile file = GameFile();
  WriteBytes(res, file.bytes);
  EXPECT_THROW(Import(1), Error);  // no font file
  WriteBytes(font, {'B', 'M', 1, 2, 3});
  EXPECT_THROW(Import(1), Error);
  EXPECT_EQ(ReadBytes(res), file.bytes);
}

// The size the image declares is matched against the frame before any pixel
// is decoded: an image of the wrong size fails as a mismatch even when its
// pixels could not be read, and one of the right size then reports why.
TEST_F(ImportTest, TheDeclaredSizeIsCheckedBeforeThePixelsAreRead) {
  BuiltFile file = GameFile();
  WriteBytes(res, file.bytes);
  for (int width : {7, 6}) {
    std::vector<uint8_t> cut = MakeBmp(IndexedImage(width, 4, 256));
    cut.resize(cut.size() - 3);
    WriteBytes(font, cut);
    if (width == 7) {
      Outcome o = Import(1);
      EXPECT_FALSE(o.ok);
      EXPECT_EQ(o.result.outcome, FrameImportOutcome::FrameMismatch);
      EXPECT_EQ(o.result.image_width, 7);
    } else {
      EXPECT_THROW(Import(1), Error);
    }
    EXPECT_EQ(ReadBytes(res), file.bytes) << width;
    EXPECT_FALSE(talvo_test::Exists(res + "-journal"));
  }
}

TEST_F(ImportTest, ExportThenImportKeepsRowsAndSetsTheGrayRamp) {
  BuiltFile file = GameFile();
  WriteBytes(res, file.bytes);
  ASSERT_EQ(ReadFontFromRes(res, font, 1, 2, "").outcome, ReadFontFromResOutcome::Saved);
  ASSERT_TRUE(Import(1).ok);
  BmpSpec same = IndexedImage(6, 4, 256);
  same.indices = Frame(6, 4, 8, 3).rows;
  EXPECT_EQ(ReadBytes(res), Patched(file.bytes, file.frames[1][1], same, GrayRamp().entries));
}

}  // namespace
}  // namespace talvo
