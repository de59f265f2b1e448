/*
 * Tests ZoomImageSize, which rescales a whole source BMP into a new file of a given size, and
 * ZoomImageRect, which draws a source rectangle into a rectangle of an existing target file. The
 * fixture gives each test a fresh temporary folder. Each test writes bitmaps built by MakeBmp,
 * makes one call, and reads the file back, checking header fields by their BMP offsets and pixels
 * through BmpPixel. The cases cover area averaging, overlap weights, mirroring, copies within one
 * file, the output's pixel format and colour table, zero sizes, failures that leave the target
 * untouched, and the console bytes of the tool's -z mode.
 */
#include "zoom/zoom_image.h"

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::Bgr;
using talvo_test::BmpPixel;
using talvo_test::BmpSpec;
using talvo_test::MakeBmp;
using talvo_test::ReadBytes;
using talvo_test::WriteBytes;

// Pixels are stored row-major at y * w + x, the indexing every test below uses. The size_t cast
// keeps w * h from being computed in int.
BmpSpec Solid24(int w, int h, Bgr c) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  s.pixels.assign(static_cast<size_t>(w) * h, c);
  return s;
}

// Pixels whose channels differ everywhere, so a misplaced pixel shows.
BmpSpec Pattern24(int w, int h) {
  // Example: pixel (2, 1) gets blue 21, green 51 and red 198, so any swap of x, y or channel
  // changes the value.
  BmpSpec s = Solid24(w, h, {0, 0, 0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.pixels[y * w + x] = Bgr{static_cast<uint8_t>(10 * x + y), static_cast<uint8_t>(50 + y),
                                static_cast<uint8_t>(200 - x)};
  return s;
}

// dir is declared first, so it is constructed before src and dst call dir.File.
struct ZoomFixture : testing::Test {
  talvo_test::TempDir dir;
  std::string src = dir.File("src.bmp");
  std::string dst = dir.File("dst.bmp");
};

TEST_F(ZoomFixture, HalfSizeIsTheMeanOfEachTwoByTwoBlock) {
  BmpSpec s = Pattern24(4, 2);
  WriteBytes(src, MakeBmp(s));
  ASSERT_EQ(ZoomImageSize(src, dst, 2, 1).outcome, ZoomOutcome::Saved);
  std::vector<uint8_t> out = ReadBytes(dst);
  // Offsets 18 and 22 hold the BMP width and height.
  ASSERT_EQ(talvo_test::BmpField32(out, 18), 2);
  ASSERT_EQ(talvo_test::BmpField32(out, 22), 1);
  for (int x = 0; x < 2; ++x) {
    int sum[3] = {0, 0, 0};
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) {
        // Output column x averages source columns 2x and 2x + 1 across both rows.
        Bgr p = s.pixels[dy * 4 + 2 * x + dx];
        sum[0] += p.b, sum[1] += p.g, sum[2] += p.r;
      }
    Bgr got = BmpPixel(out, x, 0);
    // Every sum here is even in each channel but one: round half up-or-even agree.
    EXPECT_NEAR(got.b, sum[0] / 4.0, 0.5);
    EXPECT_NEAR(got.g, sum[1] / 4.0, 0.5);
    EXPECT_NEAR(got.r, sum[2] / 4.0, 0.5);
  }
}

TEST_F(ZoomFixture, NonIntegerRatioWeighsPixelsByTheirOverlap) {
  // Three pixels onto two: each target pixel covers one and a half sources.
  BmpSpec s;
  s.width = 3;
  s.height = 3;
  const uint8_t v[3] = {0, 90, 30};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) s.pixels.push_back(Bgr{v[x], v[y], 60});
  WriteBytes(src, MakeBmp(s));
  ASSERT_EQ(ZoomImageSize(src, dst, 2, 2).outcome, ZoomOutcome::Saved);
  std::vector<uint8_t> out = ReadBytes(dst);
  // (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 30) / 1.5 = 50, along each axis.
  EXPECT_EQ(BmpPixel(out, 0, 0), (Bgr{30, 30, 60}));
  EXPECT_EQ(BmpPixel(out, 1, 0), (Bgr{50, 30, 60}));
  EXPECT_EQ(BmpPixel(out, 0, 1), (Bgr{30, 50, 60}));
  EXPECT_EQ(BmpPixel(out, 1, 1), (Bgr{50, 50, 60}));
}

TEST_F(ZoomFixture, EqualSizeCopyKeepsEveryOtherByteOfA24BitTarget) {
  BmpSpec target = Solid24(6, 5, {1, 2, 3});
  target.top_down = true;
  target.x_ppm = 2835;
  target.y_ppm = 3780;
  const std::vector<uint8_t> before = MakeBmp(target);
  WriteBytes(dst, before);
  BmpSpec s = Pattern24(4, 4);
  WriteBytes(src, MakeBmp(s));
  // The arguments are: target rectangle x, y, width, height, then source rectangle x, y, width,
  // height. Both rectangles are 3 x 2 here, so pixels copy one to one.
  ASSERT_EQ(ZoomImageRect(src, dst, 2, 1, 3, 2, 1, 2, 3, 2).outcome, ZoomOutcome::Saved);
  std::vector<uint8_t> after = ReadBytes(dst);
  ASSERT_EQ(after.size(), before.size());
  // A negative stored height marks rows stored top-down. The rewrite keeps that layout and keeps
  // the resolution fields at offsets 38 and 42.
  EXPECT_EQ(talvo_test::BmpField32(after, 22), -5);  // still top-down
  EXPECT_EQ(talvo_test::BmpField32(after, 38), 2835);
  EXPECT_EQ(talvo_test::BmpField32(after, 42), 3780);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      // Example: target (4, 2) gets source (3, 3).
      Bgr expected = inside ? s.pixels[(y + 1) * 4 + (x - 1)] : Bgr{1, 2, 3};
      EXPECT_EQ(BmpPixel(after, x, y), expected) << x << "," << y;
    }
  // Bytes outside the pixel data (header, padding) are as they were.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 54, after.begin()));
}

TEST_F(ZoomFixture, RegionCopiedInsideOneFile) {
  BmpSpec s = Pattern24(4, 2);
  WriteBytes(src, MakeBmp(s));
  // Source and target are one file. The source's left 2 x 2 block is drawn into columns 2 and 3,
  // so each row repeats its first two pixels.
  ASSERT_EQ(ZoomImageRect(src, src, 2, 0, 2, 2, 0, 0, 2, 2).outcome, ZoomOutcome::Saved);
  std::vector<uint8_t> out = ReadBytes(src);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(BmpPixel(out, x, y), s.pixels[y * 4 + x % 2]);
}

TEST_F(ZoomFixture, OppositeSignsMirror) {
  BmpSpec s = Pattern24(3, 1);
  WriteBytes(src, MakeBmp(s));
  WriteBytes(dst, MakeBmp(Solid24(4, 1, {9, 9, 9})));
  // A negative width runs leftward from the origin, the origin excluded.
  ASSERT_EQ(ZoomImageRect(src, dst, 3, 0, -3, 1, 0, 0, 3, 1).outcome, ZoomOutcome::Saved);
  std::vector<uint8_t> out = ReadBytes(dst);
  // Target columns 2, 1, 0 take source columns 0, 1, 2, and column 3 keeps its fill.
  EXPECT_EQ(BmpPixel(out, 0, 0), s.pixels[2]);
  EXPECT_EQ(BmpPixel(out, 1, 0), s.pixels[1]);
  EXPECT_EQ(BmpPixel(out, 2, 0), s.pixels[0]);
  EXPECT_EQ(BmpPixel(out, 3, 0), (Bgr{9, 9, 9}));
}

TEST_F(ZoomFixture, NothingDrawnStillSavesInTheSourceFormat) {
  WriteBytes(src, MakeBmp(Pattern24(3, 3)));
  BmpSpec target;
  target.width = 2;
  target.height = 2;
  target.bits = 8;
  target.palette = {{10, 20, 30}, {40, 50, 60}};
  target.indices = {0, 1, 1, 0};
  struct Case {
    int dx, dy, dw, dh, sw, sh;
  } cases[] = {{100, 0, 2, 2, 3, 3}, {0, 0, 0, 2, 3, 3}, {0, 0, 2, 2, 0, 3}, {-5, -5, 2, 2, 3, 3}};
  for (const Case& c : cases) {
    // The target is rewritten for each case because the previous call turned it into a 24-bit
    // file.
    WriteBytes(dst, MakeBmp(target));
    ASSERT_EQ(ZoomImageRect(src, dst, c.dx, c.dy, c.dw, c.dh, 0, 0, c.sw, c.sh).outcome,
              ZoomOutcome::Saved);
    std::vector<uint8_t> out = ReadBytes(dst);
    EXPECT_EQ(talvo_test::BmpField16(out, 28), 24);  // the source's format
    EXPECT_EQ(talvo_test::BmpField32(out, 10), 54);  // no colour table
    // The pixel values come from the target's old palette entries, so the visible colours survive
    // the format change.
    EXPECT_EQ(BmpPixel(out, 0, 0), (Bgr{10, 20, 30}));
    EXPECT_EQ(BmpPixel(out, 1, 0), (Bgr{40, 50, 60}));
  }
}

TEST_F(ZoomFixture, ZeroSizeLeavesAnEmptyFile) {
  // While either size is 0 the image holds no pixels, whatever the other one
  // is, a negative one included.
  const int sizes[][2] = {{0, 7}, {7, 0}, {0, 0}, {-5, 0}, {0, -5}};
  for (const auto& size : sizes) {
    WriteBytes(src, MakeBmp(Pattern24(3, 3)));
    WriteBytes(dst, MakeBmp(Pattern24(3, 3)));
    // A negative size passes while the other side is 0. The same -5 with a nonzero side is
    // rejected as NegativeSize further down.
    EXPECT_EQ(ZoomImageSize(src, dst, size[0], size[1]).outcome, ZoomOutcome::Saved)
        << size[0] << " x " << size[1];
    EXPECT_TRUE(ReadBytes(dst).empty());
    EXPECT_TRUE(talvo_test::Exists(dst));
  }
  // A file that does not exist yet is created empty.
  const std::string fresh = dir.File("fresh.bmp");
  EXPECT_EQ(ZoomImageSize(src, fresh, -5, 0).outcome, ZoomOutcome::Saved);
  EXPECT_TRUE(talvo_test::Exists(fresh));
  EXPECT_TRUE(ReadBytes(fresh).empty());
}

TEST_F(ZoomFixture, GraySourceIntoAGrayTargetGoesThroughTheHalftonePalette) {
  BmpSpec gray;
  gray.width = 2;
  gray.height = 1;
  gray.bits = 8;
  for (int i = 0; i < 256; ++i)
    gray.palette.push_back(
        Bgr{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
  gray.indices = {100, 200};
  WriteBytes(src, MakeBmp(gray));
  WriteBytes(dst, MakeBmp(gray));
  // Draws nothing: every pixel still passes through the 8-bit conversion.
  ASSERT_EQ(ZoomImageRect(src, dst, 0, 0, 0, 0, 0, 0, 0, 0).outcome, ZoomOutcome::Saved);
  std::vector<uint8_t> out = ReadBytes(dst);
  EXPECT_EQ(talvo_test::BmpField16(out, 28), 8);
  // 1078 = 54 header bytes + 256 palette entries * 4 bytes, and the palette itself is written
  // unchanged.
  EXPECT_EQ(talvo_test::BmpField32(out, 10), 1078);
  EXPECT_TRUE(std::equal(out.begin() + 54, out.begin() + 1078, MakeBmp(gray).begin() + 54));
  EXPECT_EQ(out[1078], 102);  // gray 100 is nearest to the halftone gray 102
  EXPECT_EQ(out[1079], 198);  // and 200 to the extra gray 198
}

TEST_F(ZoomFixture, ThirtyTwoBitSourceGivesAThirtyTwoBitFile) {
  BmpSpec s = Pattern24(2, 2);
  s.bits = 32;
  WriteBytes(src, MakeBmp(s));
  // The output is the same size as the source, so pixels copy unchanged and only the 32-bit depth
  // is at issue.
  ASSERT_EQ(ZoomImageSize(src, dst, 2, 2).outcome, ZoomOutcome::Saved);
  std::vector<uint8_t> out = ReadBytes(dst);
  EXPECT_EQ(talvo_test::BmpField16(out, 28), 32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(BmpPixel(out, x, y), s.pixels[y * 2 + x]);
}

TEST_F(ZoomFixture, ATrueColourSourceKeepsTheColourTableItsFileCarries) {
  BmpSpec s = Pattern24(2, 2);
  s.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  WriteBytes(src, MakeBmp(s));
  BmpSpec target = Solid24(3, 3, {50, 60, 70});
  target.bits = 8;
  target.palette = {{50, 60, 70}};
  target.indices.assign(9, 0);
  // Both modes are run against the same 8-bit target, and each must write 24-bit output carrying
  // the source's 3-entry table.
  for (bool size_mode : {true, false}) {
    WriteBytes(dst, MakeBmp(target));
    ZoomResult r =
        size_mode ? ZoomImageSize(src, dst, 2, 2) : ZoomImageRect(src, dst, 0, 0, 2, 2, 0, 0, 2, 2);
    ASSERT_EQ(r.outcome, ZoomOutcome::Saved) << size_mode;
    std::vector<uint8_t> out = ReadBytes(dst);
    EXPECT_EQ(talvo_test::BmpField16(out, 28), 24) << size_mode;
    EXPECT_EQ(talvo_test::BmpField32(out, 46), 3) << size_mode;        // colours used
    // 54 + 3 entries * 4 bytes = 66. Each entry is blue, green, red and a 0 byte, as the table
    // below shows.
    EXPECT_EQ(talvo_test::BmpField32(out, 10), 54 + 12) << size_mode;  // the table before the data
    const std::vector<uint8_t> table = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    EXPECT_TRUE(std::equal(table.begin(), table.end(), out.begin() + 54)) << size_mode;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        EXPECT_EQ(BmpPixel(out, x, y), s.pixels[y * 2 + x]) << size_mode << " " << x << "," << y;
  }
}

// A 2 x 2 file of bits a pixel with bit-field masks (compression 3, the
// three masks between header and pixels).
std::vector<uint8_t> BitFields(uint16_t bits, const uint8_t (&masks)[12]) {
  // Byte 30 is the compression field. The masks go in right after the 54 header bytes, which moves
  // the data offset to 66. Only the low byte of the file size is written, which suffices because
  // these files stay under 256 bytes.
  BmpSpec s = Pattern24(2, 2);
  s.bits = bits;
  std::vector<uint8_t> b = MakeBmp(s);
  b[30] = 3;
  b.insert(b.begin() + 54, masks, masks + 12);
  b[10] = 66;
  b[2] = static_cast<uint8_t>(b.size());
  return b;
}

// 32 bits with masks, and 16 bits with 5-5-5 masks, load in the custom
// layout, which a zoom cannot take on.
std::vector<uint8_t> BitFields32() {
  const uint8_t masks[12] = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
  return BitFields(32, masks);
}
std::vector<uint8_t> BitFields555() {
  const uint8_t masks[12] = {0, 0x7C, 0, 0, 0xE0, 0x03, 0, 0, 0x1F, 0, 0, 0};
  return BitFields(16, masks);
}

TEST_F(ZoomFixture, EveryFailureLeavesTheTargetAsItWas) {
  const std::vector<uint8_t> original = MakeBmp(Pattern24(3, 3));
  const std::string good = dir.File("good.bmp");
  WriteBytes(good, MakeBmp(Pattern24(2, 2)));
  const std::string junk = dir.File("junk.bmp");
  talvo_test::WriteText(junk, "not a bitmap at all");
  const std::string fields = dir.File("fields.bmp");
  WriteBytes(fields, BitFields32());
  const std::string fields555 = dir.File("fields555.bmp");
  WriteBytes(fields555, BitFields555());
  struct Case {
    const char* what;
    std::string source;
    bool size_mode;
    int w, h;
    ZoomOutcome outcome;
  } cases[] = {
      {"missing source", dir.File("none.bmp"), true, 2, 2, ZoomOutcome::SourceMissing},
      {"missing source", dir.File("none.bmp"), false, 2, 2, ZoomOutcome::SourceMissing},
      {"not a bitmap", junk, true, 2, 2, ZoomOutcome::NotValid},
      {"not a bitmap", junk, false, 2, 2, ZoomOutcome::NotValid},
      {"bit-field source", fields, true, 2, 2, ZoomOutcome::FormatNotSet},
      {"bit-field source", fields, false, 2, 2, ZoomOutcome::FormatNotSet},
      {"5-5-5 bit-field source", fields555, true, 2, 2, ZoomOutcome::FormatNotSet},
      {"5-5-5 bit-field source", fields555, false, 2, 2, ZoomOutcome::FormatNotSet},
      {"negative width", good, true, -2, 2, ZoomOutcome::NegativeSize},
      {"negative height", good, true, 2, -2, ZoomOutcome::NegativeSize},
      {"both negative", good, true, -2, -2, ZoomOutcome::NegativeSize},
      {"absurd size", good, true, 2000000000, 2000000000, ZoomOutcome::OutOfMemory},
  };
  for (const Case& c : cases) {
    WriteBytes(dst, original);
    // In rectangle mode the fixed 2 x 2 rectangles are used and w, h go unused.
    ZoomResult r = c.size_mode ? ZoomImageSize(c.source, dst, c.w, c.h)
                               : ZoomImageRect(c.source, dst, 0, 0, 2, 2, 0, 0, 2, 2);
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    EXPECT_EQ(ReadBytes(dst), original) << c.what;
  }
  // The loader's words come without the file name, which the result holds.
  ZoomResult junk_result = ZoomImageSize(junk, dst, 2, 2);
  // file names the source that failed to load, and reason keeps only the loader's words.
  EXPECT_EQ(junk_result.file, junk);
  EXPECT_EQ(junk_result.reason, "Bitmap image is not valid");
  // A target that cannot be written, or does not exist for a rectangle copy.
  ZoomResult unwritable = ZoomImageSize(good, dir.File("no/such/folder.bmp"), 2, 2);
  EXPECT_EQ(unwritable.outcome, ZoomOutcome::SaveFailed);
  EXPECT_FALSE(unwritable.reason.empty());
  // As with load failures, the save reason leaves the target's name out.
  EXPECT_EQ(unwritable.reason.find("folder.bmp"), std::string::npos) << unwritable.reason;
  // A path below an existing file cannot be created.
  EXPECT_EQ(ZoomImageSize(good, good + "/inside.bmp", 2, 2).outcome, ZoomOutcome::SaveFailed);
  EXPECT_EQ(ZoomImageRect(good, dir.File("new.bmp"), 0, 0, 2, 2, 0, 0, 2, 2).outcome,
            ZoomOutcome::TargetMissing);
  // Rectangle mode needs an existing target, and failing leaves no new file behind.
  EXPECT_FALSE(talvo_test::Exists(dir.File("new.bmp")));
  // Junk as target of a rectangle copy stays junk.
  EXPECT_EQ(ZoomImageRect(good, junk, 0, 0, 2, 2, 0, 0, 2, 2).outcome, ZoomOutcome::NotValid);
  EXPECT_EQ(talvo_test::ReadText(junk), "not a bitmap at all");
}

TEST_F(ZoomFixture, ConsoleBytesOfBothModes) {
  // The tool is installed into the test's temporary folder and run with "-z" plus the arguments
  // below.
  const std::string exe = talvo_test::InstallTool(dir.path);
  WriteBytes(src, MakeBmp(Pattern24(4, 4)));
  WriteBytes(dst, MakeBmp(Pattern24(4, 4)));
  const std::string wait = "Zooming Image..................<WAIT>";
  // The six backspaces step back over "<WAIT>", which is six characters long, so the verdict
  // overwrites it in place.
  const std::string ok = "\b\b\b\b\b\b< OK >\r\n\r\n";
  const std::string fail = "\b\b\b\b\b\b<FAIL>\r\n\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"-z", src, dst, "2", "2", "/s", "junk", "ignored"}, wait + ok},
      {{"-z", src, dst, "0", "0", "2", "2", "0", "0", "4", "4"}, wait + ok},
      {{"-z", src, dst, "-5", "0", "/s"}, wait + ok},
      {{"-z", src, dst, "0", "-5", "/s"}, wait + ok},
      {{"-z", src, dst, "-5", "2", "/s"}, wait + fail},
      {{"-z", src, dst, "2", "2", "/S"}, wait + fail},
      {{"-z", src, dst, "0", "0", "2", "2", "0", "0", "4"}, wait + fail},
      {{"-z", src, dst, "x", "2", "/s"}, fail},
      {{"-z", src, dst, "2", "", "/s"}, fail},
      {{"-z", dir.File("missing.bmp"), dst, "2", "2", "/s"}, wait + fail},
  };
  for (const Case& c : cases) {
    talvo_test::RunResult r = talvo_test::Run(exe, c.args);
    // Every case has at least six arguments, so args[3] and args[5] always exist to label it.
    EXPECT_EQ(r.out, c.out) << c.args[3] << " " << c.args[5];
    // The exit code is 0 even when the zoom fails, so only the console bytes tell the outcomes
    // apart.
    EXPECT_EQ(r.exit_code, 0);
    // Standard error: nothing after < OK >, one line saying why after <FAIL>.
    const bool failed = c.out.find("<FAIL>") != std::string::npos;
    if (failed) EXPECT_TRUE(talvo_test::IsOneDiagnostic(r.err)) << r.err;
    else EXPECT_EQ(r.err, "") << c.args[3] << " " << c.args[5];
  }
}

}  // namespace
}  // namespace talvo
