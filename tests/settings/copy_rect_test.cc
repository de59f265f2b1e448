/*
 * Checks how ReadCopyRect turns a section of settings text, parsed by SettingsFromText, into a
 * CopyRect: eight position and size keys with their defaults, whether the section exists, and the
 * Fit, FitMargin and FitSize switches. Each test runs a table of INI texts through the same read
 * and compares fields, tagging any failure with the text that caused it.
 */
#include "settings/copy_rect.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace talvo {
namespace {

// Puts the fields in the order the tables list them, so key SR lands in width, SB in height, and
// sw and sh in the canvas sizes.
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
  // Section and key names match regardless of case ("[rect]" for "Rect", "sh" for any spelling).
  // An absent section gives section_found false but still the defaults of 0 for offsets and 48 for
  // sizes, and an empty section still counts as found.
  for (const Case& c : cases) {
    CopyRect r = ReadCopyRect(SettingsFromText(c.ini), "Rect");
    EXPECT_EQ(Fields(r), c.want) << c.ini;
    EXPECT_EQ(r.section_found, c.found) << c.ini;
  }
}

TEST(CopyRect, FitIsOffUnlessOneAndItsMarginNeverNegative) {
  struct Case {
    const char* keys;
    bool fit;
    int32_t margin;
  } cases[] = {
      {"", false, 0},
      {"Fit=1\r\n", true, 0},
      {"fit=1\r\nfitmargin=2\r\n", true, 2},
      {"Fit=0\r\nFitMargin=3\r\n", false, 3},
      {"Fit=2\r\n", false, 0},
      {"Fit=yes\r\n", false, 0},
      {"Fit=$1\r\nFitMargin=-4\r\n", true, 0},
      {"Fit=1\r\nFitMargin=x\r\n", true, 0},
  };
  // Only the value 1 turns Fit on, and "$1" counts as 1. A FitMargin below zero or not a number
  // reads as 0, and FitMargin is kept even when Fit is off.
  for (const Case& c : cases) {
    CopyRect r = ReadCopyRect(SettingsFromText(std::string("[Rect]\r\n") + c.keys), "Rect");
    EXPECT_EQ(r.fit, c.fit) << c.keys;
    EXPECT_EQ(r.fit_margin, c.margin) << c.keys;
  }
}

// FitSize=1 sizes the part taken round the ink that Fit places, so it turns
// Fit on by itself.
TEST(CopyRect, FitSizeIsOffUnlessOneAndBringsFit) {
  struct Case {
    const char* keys;
    bool fit_size;
    bool fit;
  } cases[] = {
      {"", false, false},
      {"FitSize=1\r\n", true, true},
      {"fitsize=1\r\nFit=0\r\n", true, true},
      {"FitSize=0\r\nFit=1\r\n", false, true},
      {"FitSize=2\r\n", false, false},
  };
  // FitSize=1 forces fit on even against Fit=0, while FitSize=0 leaves fit to its own key.
  for (const Case& c : cases) {
    CopyRect r = ReadCopyRect(SettingsFromText(std::string("[Rect]\r\n") + c.keys), "Rect");
    EXPECT_EQ(r.fit_size, c.fit_size) << c.keys;
    EXPECT_EQ(r.fit, c.fit) << c.keys;
  }
}

}  // namespace
}  // namespace talvo
