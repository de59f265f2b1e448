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

GlyphInk Glyph(int32_t left, int32_t top, int32_t right, int32_t bottom, bool lent = false) {
  GlyphInk g;
  g.lit = g.ink = g.image = InkBox{true, left, top, right, bottom};
  g.lent = lent;
  return g;
}

CopyRect Part(int32_t width, int32_t height, int32_t canvas = 100) {
  CopyRect rect;
  rect.canvas_width = rect.canvas_height = canvas;
  rect.width = width;
  rect.height = height;
  rect.fit = true;
  return rect;
}

// Of the offsets, the one that cuts the fewest of the face's own glyphs, and
// of those the one nearest to centring their ink; lent glyphs are left out of
// the choice but counted when cut.
TEST(FitRange, TakesTheOffsetThatCutsFewestOwnGlyphsThenCentres) {
  GlyphInk faint = Glyph(-2, 0, 42, 40);  // lit wider than its ink
  faint.ink = InkBox{true, 0, 0, 40, 40};
  CopyRect inset = Part(40, 40);
  inset.left = inset.top = 10;
  struct Case {
    const char* what;
    std::vector<GlyphInk> glyphs;
    CopyRect rect;
    std::vector<int64_t> want;  // sx sy centred own_cut lent_cut
  } cases[] = {
      {"a lent glyph taller than the rest moves nothing",
       {Glyph(0, 0, 40, 40), Glyph(2, 2, 38, 38), Glyph(0, -10, 40, 44, true)},
       Part(48, 48),
       {4, 4, 1, 0, 1}},
      {"five glyphs kept rather than one, as near the centre as they allow",
       {Glyph(0, 0, 10, 18), Glyph(0, 0, 10, 18), Glyph(0, 0, 10, 18), Glyph(0, 0, 10, 18),
        Glyph(0, 0, 10, 18), Glyph(0, -6, 10, 12)},
       Part(20, 20),
       {5, 2, 0, 1, 0}},
      {"wider than the part: the side cut by fewer",
       {Glyph(0, 0, 16, 10), Glyph(0, 0, 16, 10), Glyph(-8, 0, 4, 10)},
       Part(20, 20),
       {4, 5, 0, 1, 0}},
      {"a glyph past the canvas's edge is cut, inside the part or not",
       {Glyph(0, 0, 50, 50)},
       Part(60, 60, 50),
       {0, 0, 0, 0, 0}},
      {"faint shading past the part is no cut", {faint}, inset, {10, 10, 1, 0, 0}},
      {"a glyph cut wherever it goes holds no other back",
       {Glyph(0, 0, 30, 30), Glyph(0, 0, 10, 10)},
       Part(20, 20),
       {0, 0, 0, 1, 0}},
      {"cut wherever it goes: centred", {Glyph(0, 0, 30, 30)}, Part(20, 20), {-5, -5, 1, 1, 0}},
      {"a face with none of the range: the lent glyphs place it",
       {Glyph(0, 0, 10, 10, true), Glyph(0, 0, 20, 20, true)},
       Part(40, 40),
       {10, 10, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    RangeInk range;
    range.glyphs = c.glyphs;
    const FitResult fit = FitRange(range, c.rect);
    EXPECT_EQ(fit.outcome, FitOutcome::Centred) << c.what;
    EXPECT_EQ(
        std::vector<int64_t>({fit.text_x, fit.text_y, fit.centred, fit.own_cut, fit.lent_cut}),
        c.want)
        << c.what;
    EXPECT_EQ(std::vector<int32_t>({fit.rect.text_x, fit.rect.text_y}),
              std::vector<int32_t>({fit.text_x, fit.text_y}))
        << c.what;
    // The counts are those of each glyph drawn at the offset.
    uint32_t cut = 0;
    for (const GlyphInk& g : c.glyphs) cut += GlyphCut(g, c.rect, fit.text_x, fit.text_y);
    EXPECT_EQ(cut, fit.own_cut + fit.lent_cut) << c.what;
  }
}

TEST(FitRange, TheGapsAreThoseOfTheOwnInkWhereItLies) {
  RangeInk range;
  range.glyphs = {Glyph(0, 0, 10, 18), Glyph(0, 0, 10, 18), Glyph(0, -6, 10, 12),
                  Glyph(0, -30, 10, 40, true)};
  const FitResult fit = FitRange(range, Part(20, 20));
  EXPECT_EQ(std::vector<int32_t>({fit.ink_width, fit.ink_height, fit.gap_left, fit.gap_right,
                                  fit.gap_top, fit.gap_bottom}),
            std::vector<int32_t>({10, 24, 5, 5, -4, 0}));
  EXPECT_EQ(fit.own, 3u);
  EXPECT_EQ(fit.lent, 1u);
}

// FitSize=1: a square part as large as the own ink with its margin on each
// side, the canvas grown to hold it, the ink centred in it.
TEST(FitRange, FitSizeMakesThePartASquareRoundTheInk) {
  struct Case {
    const char* what;
    int32_t margin, left, canvas;
    std::vector<int32_t> want;  // SR SB sw sh sx sy
  } cases[] = {
      {"taller than wide", 2, 0, 30, {44, 44, 44, 44, 7, 2}},
      {"a larger canvas stays", 0, 0, 60, {40, 40, 60, 60, 5, 0}},
      {"the canvas holds the part where it starts", 1, 6, 20, {42, 42, 48, 42, 12, 1}},
      {"a margin beyond reason", INT32_MAX, 0, 48, {4096, 4096, 4096, 4096, 2033, 2028}},
  };
  for (const Case& c : cases) {
    RangeInk range;
    range.glyphs = {Glyph(0, 0, 30, 40), Glyph(0, 0, 8, 90, true)};
    CopyRect rect = Part(48, 48, c.canvas);
    rect.left = c.left;
    rect.fit_size = true;
    rect.fit_margin = c.margin;
    const FitResult fit = FitRange(range, rect);
    EXPECT_TRUE(fit.sized) << c.what;
    const CopyRect& r = fit.rect;
    EXPECT_EQ(std::vector<int32_t>(
                  {r.width, r.height, r.canvas_width, r.canvas_height, r.text_x, r.text_y}),
              c.want)
        << c.what;
    EXPECT_EQ(r.left, c.left) << c.what;
    EXPECT_EQ(fit.own_cut, 0u) << c.what;
  }
  // Without ink nothing is sized.
  CopyRect rect = Part(48, 48);
  rect.fit_size = true;
  const FitResult none = FitRange(RangeInk{}, rect);
  EXPECT_EQ(none.outcome, FitOutcome::NoInk);
  EXPECT_FALSE(none.sized);
  EXPECT_EQ(none.rect.width, 48);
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
