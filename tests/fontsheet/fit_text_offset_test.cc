#include "fontsheet/fit_text_offset.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/pixel_view.h"

#include "text/font.h"

namespace talvo {
namespace {

TEST(FitTextOffset, CentresTheInkBoxAndSaysWhatEachEdgeCuts) {
  struct Case {
    const char* what;
    InkBox ink;
    CopyRect rect;
    std::vector<int32_t> want;  // sx sy, gaps left right top bottom
  } cases[] = {
      {"room on every side", {true, 2, 4, 42, 50}, {}, {2, -3, 4, 4, 1, 1}},
      {"an odd spare pixel goes right and down", {true, 0, 0, 45, 45}, {}, {1, 1, 1, 2, 1, 2}},
      {"a part taken away from the corner",
       {true, 2, 4, 42, 50},
       {true, 96, 96, 0, 0, 20, 30, 48, 48},
       {22, 27, 4, 4, 1, 1}},
      {"wider and taller than the part: cut evenly",
       {true, -3, -2, 51, 56},
       {},
       {0, -3, -3, -3, -5, -5}},
      {"an odd overrun is cut once more at the right and bottom",
       {true, 0, 0, 51, 49},
       {},
       {-2, -1, -2, -1, -1, 0}},
      {"a part of width 0",
       {true, 0, 0, 10, 10},
       {true, 48, 48, 0, 0, 0, 0, 0, 0},
       {-5, -5, -5, -5, -5, -5}},
  };
  for (const Case& c : cases) {
    FitResult fit = CentreInk(c.ink, c.rect);
    EXPECT_EQ(fit.outcome, FitOutcome::Centred) << c.what;
    std::vector<int32_t> got{fit.text_x,    fit.text_y,  fit.gap_left,
                             fit.gap_right, fit.gap_top, fit.gap_bottom};
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_EQ(fit.ink_width, c.ink.right - c.ink.left) << c.what;
    EXPECT_EQ(fit.ink_height, c.ink.bottom - c.ink.top) << c.what;
  }
}

TEST(FitTextOffset, NoInkKeepsTheRectanglesOwnOffset) {
  CopyRect rect;
  rect.text_x = 3;
  rect.text_y = -7;
  FitResult fit = CentreInk(InkBox{}, rect);
  EXPECT_EQ(fit.outcome, FitOutcome::NoInk);
  EXPECT_EQ(fit.text_x, 3);
  EXPECT_EQ(fit.text_y, -7);
}

WordCodeTable TableOf(const std::vector<uint16_t>& codes) {
  WordCodeTable table;
  for (uint16_t code : codes) {
    table.bytes.push_back(static_cast<uint8_t>(code >> 8));
    table.bytes.push_back(static_cast<uint8_t>(code & 0xFF));
  }
  return table;
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom exclusive
};

// Draws every code but the blank one as the sheet builder does (white on black,
// at the offset, on the sw x sh canvas) and returns the box of lit pixels inside
// the part taken, relative to that part, and whether any lit pixel fell outside it.
Box InkInPart(Font& font, const WordCodeTable& table, uint16_t blank, const CopyRect& rect,
              bool& cut) {
  std::vector<uint8_t> pixels(static_cast<size_t>(rect.canvas_width) * rect.canvas_height * 3);
  PixelView view;
  view.top_row = pixels.data();
  view.stride = rect.canvas_width * 3;
  view.width = rect.canvas_width;
  view.height = rect.canvas_height;
  Box box;
  cut = false;
  for (uint32_t b = 0; b < CodeCount(table); ++b) {
    if (CodeAt(table, b) == blank) continue;
    std::fill(pixels.begin(), pixels.end(), 0);
    DrawText(view, font, Rgb{0, 0, 0}, rect.text_x, rect.text_y, BytesAt(table, b));
    for (int y = 0; y < view.height; ++y) {
      for (int x = 0; x < view.width; ++x) {
        if (pixels[(static_cast<size_t>(y) * view.width + x) * 3 + 1] == 0) continue;
        const int px = x - rect.left, py = y - rect.top;
        if (px < 0 || py < 0 || px >= rect.width || py >= rect.height) {
          cut = true;
          continue;
        }
        box.left = std::min(box.left, px);
        box.right = std::max(box.right, px + 1);
        box.top = std::min(box.top, py);
        box.bottom = std::max(box.bottom, py + 1);
      }
    }
  }
  return box;
}

// Two faces whose baselines sit at different heights in their cells: each
// range's ink comes out centred in the part taken within half a pixel (the
// margins at opposite edges differ by at most one), and nothing is cut.
TEST(FitTextOffset, EachFacesInkIsCentredInThePartTaken) {
  struct Case {
    const char* face;
    int charset;
    std::vector<uint16_t> codes;
    uint16_t blank;
  } cases[] = {
      // one, a vertical stroke, middle, the full-width space (blank), a low comma
      {"WenQuanYi Zen Hei", 134, {0xD2BB, 0xD8AD, 0xD6D0, 0xA1A1, 0xA3AC}, 0xA1A1},
      // two letters a code: caps, descenders, a dot
      {"DejaVu Sans", 0, {0x4167, 0x5479, 0x2E2E, 0x2020}, 0x2020},
  };
  CopyRect rect;
  rect.canvas_width = 80;
  rect.canvas_height = 90;
  rect.left = 6;
  rect.top = 9;
  rect.width = 70;
  rect.height = 72;
  rect.fit = true;
  std::vector<int32_t> offsets_y;
  std::vector<int> ascents;
  for (const Case& c : cases) {
    FontRequest request;
    request.name = c.face;
    request.charset = c.charset;
    FontPtr font = OpenFont(request);
    const WordCodeTable table = TableOf(c.codes);
    FitResult fit =
        CentreInk(MeasureRangeInk(*font, table, 0, CodeCount(table) - 1, c.blank), rect);
    ASSERT_EQ(fit.outcome, FitOutcome::Centred) << c.face;
    CopyRect drawn = rect;
    drawn.text_x = fit.text_x;
    drawn.text_y = fit.text_y;
    bool cut = false;
    Box box = InkInPart(*font, table, c.blank, drawn, cut);
    EXPECT_FALSE(cut) << c.face;
    const int left = box.left, right = rect.width - box.right;
    const int top = box.top, bottom = rect.height - box.bottom;
    EXPECT_LE(std::abs(left - right), 1) << c.face << " left " << left << " right " << right;
    EXPECT_LE(std::abs(top - bottom), 1) << c.face << " top " << top << " bottom " << bottom;
    // What the result says is what the drawing shows.
    EXPECT_EQ(std::vector<int>({fit.gap_left, fit.gap_right, fit.gap_top, fit.gap_bottom}),
              std::vector<int>({left, right, top, bottom}))
        << c.face;
    offsets_y.push_back(fit.text_y);
    ascents.push_back(GetFontInfo(*font).ascent);
  }
  // The faces differ, so one fixed sy could not have centred both.
  EXPECT_NE(ascents[0], ascents[1]);
  EXPECT_NE(offsets_y[0], offsets_y[1]);
}

// The box of a range is the union of its codes' boxes whatever their order: a
// later glyph that reaches past the box found so far on one side, on the
// other, or on both widens it there.
TEST(FitTextOffset, TheRangesBoxHoldsEveryCodesInk) {
  FontRequest request;
  request.name = "DejaVu Sans";
  request.charset = 0;
  FontPtr font = OpenFont(request);
  // Two characters a code: a bar then a blank, a blank then a bar, a wide pair,
  // a dot, a low line, a high mark. A bar reaches above and below every other
  // glyph here, so a glyph after it widens the box only in rows beside it.
  const uint16_t bar_left = 0x7C20, bar_right = 0x207C, wide = 0x5757, dot = 0x2E20;
  const uint16_t low = 0x5F20, high = 0x5E20;
  const std::vector<std::vector<uint16_t>> orders = {
      {bar_left, bar_right}, {bar_right, bar_left}, {bar_right, wide},
      {bar_left, wide},      {dot, wide},           {wide, dot},
      {dot, bar_right},      {bar_right, dot},      {low, high},
      {high, low},           {dot, low, high},      {high, dot, bar_left, bar_right, wide},
  };
  for (const std::vector<uint16_t>& codes : orders) {
    InkBox want;
    for (uint16_t code : codes) {
      const InkBox one = MeasureRangeInk(*font, TableOf({code}), 0, 0, 0xA1A1);
      ASSERT_TRUE(one.any) << std::hex << code;
      if (!want.any) {
        want = one;
        continue;
      }
      want.left = std::min(want.left, one.left);
      want.top = std::min(want.top, one.top);
      want.right = std::max(want.right, one.right);
      want.bottom = std::max(want.bottom, one.bottom);
    }
    const WordCodeTable table = TableOf(codes);
    const InkBox got = MeasureRangeInk(*font, table, 0, CodeCount(table) - 1, 0xA1A1);
    std::string what;
    for (uint16_t code : codes) what += std::to_string(code) + " ";
    EXPECT_EQ(std::vector<int32_t>({got.left, got.top, got.right, got.bottom}),
              std::vector<int32_t>({want.left, want.top, want.right, want.bottom}))
        << what;
  }
}

}  // namespace
}  // namespace talvo
