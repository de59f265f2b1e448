#include "settings/copy_rect.h"

#include <vector>

#include <gtest/gtest.h>

namespace talvo {
namespace {

std::vector<int32_t> Fields(const CopyRect& r) {
  return {r.left, r.top, r.width, r.height, r.text_x, r.text_y, r.canvas_width, r.canvas_height};
}

TEST(CopyRect, ReadsEightKeysEachWithItsDefault) {
  struct Case {
    const char* ini;
    bool found;
    std::vector<int32_t> want;  // SL ST SR SB sx sy sw sh
  } cases[] = {
      {"", false, {0, 0, 48, 48, 0, 0, 48, 48}},
      {"[Rect]\r\n", true, {0, 0, 48, 48, 0, 0, 48, 48}},
      {"[Rect]\r\nSL=5\r\nsh=7\r\n", true, {5, 0, 48, 48, 0, 0, 48, 7}},
      {"[Rect]\r\nSR=32\r\n", true, {0, 0, 32, 48, 0, 0, 48, 48}},
      {"[rect]\r\nSL=1\r\nST=2\r\nSR=3\r\nSB=4\r\nsx=5\r\nsy=6\r\nsw=7\r\nsh=8\r\n",
       true,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"[Other]\r\nSR=3\r\n", false, {0, 0, 48, 48, 0, 0, 48, 48}},
  };
  for (const Case& c : cases) {
    CopyRect r = ReadCopyRect(SettingsFromText(c.ini), "Rect");
    EXPECT_EQ(Fields(r), c.want) << c.ini;
    EXPECT_EQ(r.section_found, c.found) << c.ini;
  }
}

}  // namespace
}  // namespace talvo
