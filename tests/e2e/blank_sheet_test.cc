// The README's way to make a blank sheet of any size with the tool's own
// commands: scale any 8-bit image to the size, then stretch one pixel from
// outside the source (which reads as black) over all of it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/test_support.h"

namespace {

TEST(BlankSheet, TwoZoomsMakeABlackEightBitSheetOfAnySize) {
  talvo_test::TempDir dir;
  talvo_test::BmpSpec frame;  // a gray-ramp 8-bit image full of light pixels, as -r exports
  frame.width = 20;
  frame.height = 10;
  frame.bits = 8;
  for (int i = 0; i < 256; ++i)
    frame.palette.push_back(
        {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
  frame.indices.assign(200, 200);
  talvo_test::WriteBytes(dir.File("frame.bmp"), talvo_test::MakeBmp(frame));
  const std::string exe = talvo_test::BuiltTool();
  auto r = talvo_test::Run(exe, {"-z", "frame.bmp", "blank.bmp", "384", "72", "/s"}, "", dir.path);
  ASSERT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
  r = talvo_test::Run(exe,
                      {"-z", "frame.bmp", "blank.bmp", "0", "0", "384", "72", "-1", "-1", "1", "1"},
                      "", dir.path);
  ASSERT_EQ(r.err, "");
  const std::vector<uint8_t> blank = talvo_test::ReadBytes(dir.File("blank.bmp"));
  ASSERT_GT(blank.size(), 54u);
  int32_t width = 0, height = 0;
  uint16_t bits = 0;
  memcpy(&width, &blank[18], 4);
  memcpy(&height, &blank[22], 4);
  memcpy(&bits, &blank[28], 2);
  EXPECT_EQ(width, 384);
  EXPECT_EQ(std::abs(height), 72);
  EXPECT_EQ(bits, 8);
  for (int y = 0; y < 72; y += 7)
    for (int x = 0; x < 384; x += 5) {
      const talvo_test::Bgr p = talvo_test::BmpPixel(blank, x, y);
      ASSERT_TRUE(p.r == 0 && p.g == 0 && p.b == 0) << x << "," << y;
    }
}

}  // namespace
