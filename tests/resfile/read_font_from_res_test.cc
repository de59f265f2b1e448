// The frame export: what lands in FontFile, and that a refusal leaves it alone.
#include "resfile/read_font_from_res.h"

#include <climits>
#include <cstdio>

#include <gtest/gtest.h>

#include "base/errors.h"

#include "os/file_io.h"

#include "support/bmp_fixture.h"
#include "support/res_builder.h"
#include "support/test_support.h"

namespace talvo {
namespace {

using res_test::BuildResFile;
using res_test::BuiltFile;
using res_test::Frame;
using res_test::TestFrame;
using talvo_test::Bgr;
using talvo_test::BmpSpec;
using talvo_test::Exists;
using talvo_test::MakeBmp;
using talvo_test::ReadBytes;
using talvo_test::WriteBytes;

// The BMP an 8-bit frame must give: its bytes as indices under the gray ramp.
std::vector<uint8_t> GrayBmp(const TestFrame& f) {
  BmpSpec bmp = talvo_test::GrayRampBmp(f.width, f.height);
  bmp.indices = f.rows;
  return MakeBmp(bmp);
}

std::vector<uint8_t> WhiteBmp(int width, int height, int bits) {
  BmpSpec bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bits = bits;
  bmp.pixels.assign(static_cast<size_t>(width) * height, Bgr{255, 255, 255});
  return MakeBmp(bmp);
}

bool Saved(const ReadFontFromResResult& r) { return r.outcome == ReadFontFromResOutcome::Saved; }

struct ExportTest : testing::Test {
  talvo_test::TempDir dir;
  std::string res = dir.File("game.res");
  std::string font = dir.File("font.bmp");
  void Write(const BuiltFile& file) { WriteBytes(res, file.bytes); }
};

TEST_F(ExportTest, EightBitFrameGivesItsBytesUnderTheGrayRamp) {
  // Odd widths need row padding; the frames' own palettes are arbitrary
  // colours that must not show; an older, longer font file is replaced whole.
  std::vector<TestFrame> frames = {Frame(5, 3, 8, 1), Frame(6, 4, 8, 200), Frame(1, 1, 8, 9)};
  Write(BuildResFile({{1, {Frame(4, 4, 24, 7)}}, {2, frames}}));
  for (int32_t n = 1; n <= 3; ++n) {
    WriteBytes(font, std::vector<uint8_t>(5000, 0x5A));
    ASSERT_TRUE(Saved(ReadFontFromRes(res, font, 1, n, ""))) << n;
    EXPECT_EQ(ReadBytes(font), GrayBmp(frames[n - 1])) << n;
  }
  // Pixel value 200 shows as gray 200, the first row at the top.
  EXPECT_EQ(frames[1].rows[0], 200);
  ASSERT_TRUE(Saved(ReadFontFromRes(res, font, 1, 2, "")));
  EXPECT_EQ(talvo_test::BmpPixel(ReadBytes(font), 0, 0), (Bgr{200, 200, 200}));
}

TEST_F(ExportTest, TrueColourFramesGiveWhiteImagesOfTheirDepth) {
  Write(BuildResFile({{2, {Frame(40, 30, 24, 1), Frame(7, 5, 32, 2), Frame(3, 3, 8, 3)}}}));
  ASSERT_TRUE(Saved(ReadFontFromRes(res, font, 0, 1, "")));
  EXPECT_EQ(ReadBytes(font), WhiteBmp(40, 30, 24));
  ASSERT_TRUE(Saved(ReadFontFromRes(res, font, 0, 2, "")));
  EXPECT_EQ(ReadBytes(font), WhiteBmp(7, 5, 32));
}

TEST_F(ExportTest, OtherDepthsGiveWhiteImagesInTheNewImageFormat) {
  // Depths the format has no image for: 16 takes 2 bytes a pixel in the file,
  // the rest none; each saves as a new image does, at 32 bits.
  Write(BuildResFile({{2,
                       {Frame(3, 2, 16, 1), Frame(5, 1, 4, 2), Frame(2, 2, 0, 3), Frame(4, 3, 1, 4),
                        Frame(2, 3, 8, 5)}}}));
  const int sizes[][2] = {{3, 2}, {5, 1}, {2, 2}, {4, 3}};
  for (int n = 1; n <= 4; ++n) {
    ASSERT_TRUE(Saved(ReadFontFromRes(res, font, 0, n, ""))) << n;
    EXPECT_EQ(ReadBytes(font), WhiteBmp(sizes[n - 1][0], sizes[n - 1][1], 32)) << n;
  }
  ASSERT_TRUE(Saved(ReadFontFromRes(res, font, 0, 5, "")));  // the walk got past them all
  EXPECT_EQ(talvo_test::BmpField32(ReadBytes(font), 18), 2);
}

TEST_F(ExportTest, FrameZeroOrBelowSavesAnEmptyFile) {
  Write(BuildResFile({{2, {Frame(3, 2, 8, 1)}}}));
  for (int32_t frame_id : {0, -1, -7, INT32_MIN}) {
    WriteBytes(font, {1, 2, 3});
    ASSERT_TRUE(Saved(ReadFontFromRes(res, font, 0, frame_id, ""))) << frame_id;
    EXPECT_TRUE(Exists(font));
    EXPECT_EQ(ReadBytes(font).size(), 0u) << frame_id;
  }
  // A frame without rows has no pixels either.
  Write(BuildResFile({{2, {Frame(9, 0, 8, 1), Frame(0, 9, 24, 2)}}}));
  for (int32_t frame_id : {1, 2}) {
    WriteBytes(font, {1, 2, 3});
    ASSERT_TRUE(Saved(ReadFontFromRes(res, font, 0, frame_id, "")));
    EXPECT_EQ(ReadBytes(font).size(), 0u) << frame_id;
  }
}

// Every refusal: false, and FontFile neither created nor changed.
TEST_F(ExportTest, RefusalsLeaveFontFileAlone) {
  struct Case {
    const char* name;
    uint8_t kind;
    int32_t res_id, frame_id;
    uint16_t claim_width, claim_height;  // patched into frame 2 when not 0
    uint8_t claim_bits;
    ReadFontFromResOutcome outcome;
  };
  using O = ReadFontFromResOutcome;
  const Case cases[] = {
      {"Kind 1", 1, 0, 1, 0, 0, 0, O::NoImageResource},
      {"Kind 3", 3, 0, 1, 0, 0, 0, O::NoImageResource},
      {"Kind 0", 0, 0, 0, 0, 0, 0, O::NoImageResource},
      {"ResID beyond the file", 2, 5000, 1, 0, 0, 0, O::NoImageResource},
      {"ResID wrapping past the end", 2, -3, 1, 0, 0, 0, O::NoImageResource},
      {"FrameID beyond the last frame", 2, 0, 3, 0, 0, 0, O::FramePastEnd},
      {"huge FrameID", 2, 0, INT32_MAX, 0, 0, 0, O::FramePastEnd},
      {"8-bit frame larger than the file", 2, 0, 2, 65535, 65535, 8, O::FramePastEnd},
      {"24-bit frame larger than the file", 2, 0, 2, 65535, 65535, 24, O::FramePastEnd},
      {"32-bit frame larger than the file", 2, 0, 2, 300, 300, 32, O::FramePastEnd},
  };
  for (const Case& c : cases) {
    BuiltFile file = BuildResFile({{c.kind, {Frame(3, 2, 8, 1), Frame(4, 4, 8, 2)}}});
    if (c.claim_width) {
      size_t at = file.frames[0][1];
      file.bytes[at] = static_cast<uint8_t>(c.claim_width);
      file.bytes[at + 1] = static_cast<uint8_t>(c.claim_width >> 8);
      file.bytes[at + 2] = static_cast<uint8_t>(c.claim_height);
      file.bytes[at + 3] = static_cast<uint8_t>(c.claim_height >> 8);
      file.bytes[at + 4] = c.claim_bits;
    }
    Write(file);
    std::remove(font.c_str());
    EXPECT_EQ(ReadFontFromRes(res, font, c.res_id, c.frame_id, "").outcome, c.outcome) << c.name;
    EXPECT_FALSE(Exists(font)) << c.name;
    WriteBytes(font, {9, 8, 7});
    EXPECT_FALSE(Saved(ReadFontFromRes(res, font, c.res_id, c.frame_id, ""))) << c.name;
    EXPECT_EQ(ReadBytes(font), (std::vector<uint8_t>{9, 8, 7})) << c.name;
    EXPECT_EQ(ReadBytes(res), file.bytes) << c.name;
  }
}

TEST_F(ExportTest, EveryCutOfTheFileBeforeTheRowsEndFails) {
  BuiltFile file = BuildResFile({{2, {Frame(3, 2, 8, 1), Frame(4, 4, 8, 2)}}});
  const size_t rows_end = file.frames[0][1] + 8 + 16;
  for (size_t length = 0; length <= file.bytes.size(); ++length) {
    WriteBytes(res, std::vector<uint8_t>(file.bytes.begin(), file.bytes.begin() + length));
    std::remove(font.c_str());
    bool ok = Saved(ReadFontFromRes(res, font, 0, 2, ""));
    ASSERT_EQ(ok, length >= rows_end) << length;
    ASSERT_EQ(Exists(font), ok) << length;
  }
}

TEST_F(ExportTest, MissingOrLockedResourceFileIsRefused) {
  Write(BuildResFile({{2, {Frame(3, 2, 8, 1)}}}));
  EXPECT_EQ(ReadFontFromRes(dir.File("none.res"), font, 0, 1, "").outcome,
            ReadFontFromResOutcome::NoResFile);
  EXPECT_EQ(ReadFontFromRes(dir.path, font, 0, 1, "").outcome,  // a folder is no file
            ReadFontFromResOutcome::NoResFile);
  LockedFile held;
  ASSERT_TRUE(OpenLocked(res, LockMode::Exclusive, held));  // an import running
  EXPECT_EQ(ReadFontFromRes(res, font, 0, 1, "").outcome, ReadFontFromResOutcome::CannotLock);
  EXPECT_FALSE(Exists(font));
  CloseLocked(held);
  // Readers share the file.
  ASSERT_TRUE(OpenLocked(res, LockMode::Shared, held));
  EXPECT_TRUE(Saved(ReadFontFromRes(res, font, 0, 1, "")));
  CloseLocked(held);
}

// The image services' refusal is an outcome with their reason, never a throw.
TEST_F(ExportTest, FontFileThatCannotBeCreatedIsASaveFailure) {
  Write(BuildResFile({{2, {Frame(3, 2, 8, 1)}}}));
  WriteBytes(dir.File("plain"), {1});
  for (std::string target : {dir.File("no/such/folder/font.bmp"), dir.File("plain/font.bmp")}) {
    ReadFontFromResResult r;
    ASSERT_NO_THROW(r = ReadFontFromRes(res, target, 0, 1, "")) << target;
    EXPECT_EQ(r.outcome, ReadFontFromResOutcome::SaveFailed) << target;
    EXPECT_EQ(r.error_kind, ErrorKind::FileCreate) << target;
    EXPECT_NE(r.reason.find(target), std::string::npos) << r.reason;
    EXPECT_FALSE(Exists(target));
  }
  // The resource file was released: an import can lock it now.
  LockedFile held;
  EXPECT_TRUE(OpenLocked(res, LockMode::Exclusive, held));
  CloseLocked(held);
}

}  // namespace
}  // namespace talvo
