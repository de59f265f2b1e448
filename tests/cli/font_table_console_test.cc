// What -m and -c say about the offset Fit=1 chose and the ink it cuts.
#include "cli/font_table_console.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace talvo {
namespace {

FitResult Centred(int32_t ink_width, int32_t ink_height, std::vector<int32_t> gaps) {
  FitResult fit;
  fit.outcome = FitOutcome::Centred;
  fit.text_x = 5;
  fit.text_y = -6;
  fit.ink_width = ink_width;
  fit.ink_height = ink_height;
  fit.gap_left = gaps[0];
  fit.gap_right = gaps[1];
  fit.gap_top = gaps[2];
  fit.gap_bottom = gaps[3];
  return fit;
}

CopyRect Taken(int32_t width, int32_t height, int32_t margin) {
  CopyRect rect;
  rect.width = width;
  rect.height = height;
  rect.fit = true;
  rect.fit_margin = margin;
  return rect;
}

TEST(FitReport, TheChoiceIsWidthByHeight) {
  const std::vector<std::string> lines =
      FitReport(Taken(44, 64, 0), "R", Centred(30, 40, {7, 7, 12, 12}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "Fit chose sx=5 sy=-6 for [R]: the ink of the range is 30 x 40 pixels in the 44 x 64 "
            "rectangle taken, margins left 7, right 7, top 12, bottom 12");
}

// Every edge that the ink (with its margin) passes is said, each by its name.
TEST(FitReport, EachEdgeShortOfTheMarginIsSaid) {
  const char* kCut = "is larger than the rectangle taken of [R]; centred anyway, it is cut ";
  struct Case {
    int32_t margin;
    std::vector<int32_t> gaps;  // left right top bottom
    std::string said;           // "" for no warning
  } cases[] = {
      {0, {0, 0, 0, 0}, ""},
      {0,
       {-3, 2, 2, 2},
       std::string("the ink ") + kCut + "left 3, right 0, top 0, bottom 0 pixels"},
      {0,
       {2, -3, 2, 2},
       std::string("the ink ") + kCut + "left 0, right 3, top 0, bottom 0 pixels"},
      {0,
       {2, 2, -3, 2},
       std::string("the ink ") + kCut + "left 0, right 0, top 3, bottom 0 pixels"},
      {0,
       {2, 2, 2, -3},
       std::string("the ink ") + kCut + "left 0, right 0, top 0, bottom 3 pixels"},
      {2, {2, 2, 2, 2}, ""},
      {2,
       {1, 3, 3, 3},
       std::string("the ink with FitMargin=2 ") + kCut +
           "left 1, right 0, top 0, bottom 0 pixels (ink is lost where a cut exceeds 2)"},
      // The largest margin the settings take, beside ink already cut.
      {INT32_MAX,
       {-5, 0, 1, 2},
       std::string("the ink with FitMargin=2147483647 ") + kCut +
           "left 2147483652, right 2147483647, top 2147483646, bottom 2147483645 pixels (ink is "
           "lost where a cut exceeds 2147483647)"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines =
        FitReport(Taken(44, 64, c.margin), "R", Centred(30, 40, c.gaps));
    ASSERT_EQ(lines.size(), c.said.empty() ? 1u : 2u) << c.said;
    if (!c.said.empty()) {
      EXPECT_EQ(lines[1], c.said);
    }
  }
}

// A cell counts once among those as they should be not, whatever it met.
TEST(TallyText, EachCellOnceAndEveryKindItMet) {
  CellTally t;
  t.drawn = 3;
  t.doubtful = 1;  // one cell, lent and cut at the top and the left
  t.fallback = 1;
  t.cut = 1;
  t.cut_top = 1;
  t.cut_left = 1;
  EXPECT_EQ(TallyText(t),
            "3 cells drawn, 2 as they should be, 1 from other faces, 1 cut (top 1, left 1)");
  CellTally off;
  off.outside = off.off_sheet = off.doubtful = 11;
  EXPECT_EQ(TallyText(off), "0 cells drawn, 0 as they should be, 11 cells outside the sheet");
  // Cells outside are doubtful but not among those drawn; the blank ones are
  // neither.
  CellTally mixed;
  mixed.drawn = 5;
  mixed.outside = 2;
  mixed.off_sheet = 1;
  mixed.blank = 3;
  mixed.doubtful = 3;  // the two outside, one lent among them; one drawn and not one character
  mixed.fallback = 1;
  mixed.not_one_character = 1;
  EXPECT_EQ(TallyText(mixed),
            "5 cells drawn, 4 as they should be, 1 from other faces, 1 not one character in the "
            "font's code page, 2 cells outside the sheet (1 of them in part), 3 cells blank "
            "(BlankWord)");
  CellTally one;
  one.drawn = one.doubtful = one.missing = one.cut = one.cut_bottom = one.cut_right = 1;
  EXPECT_EQ(
      TallyText(one),
      "1 cell drawn, 0 as they should be, 1 with no glyph (a box), 1 cut (bottom 1, right 1)");
}

TEST(FitReport, NoInkKeepsTheSectionsOffset) {
  CopyRect rect = Taken(48, 48, 0);
  rect.text_x = 3;
  rect.text_y = -7;
  EXPECT_EQ(FitReport(rect, "R", FitResult{}),
            std::vector<std::string>{"Fit found no ink in the range; [R] keeps sx=3 sy=-7"});
}

}  // namespace
}  // namespace talvo
