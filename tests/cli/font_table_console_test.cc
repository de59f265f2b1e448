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

// What the choice leaves out, sizes and still cuts is said; a range whose
// every cell keeps its ink, from the face's own glyphs, gets the one line.
TEST(FitReport, SaysTheLentGlyphsLeftOutTheSizeAndTheCellsStillCut) {
  const std::string chose = "Fit chose sx=5 sy=-6 for [R]: the ink of the range is 30 x 40 pixels";
  const std::string in =
      " in the 44 x 64 rectangle taken, margins left 7, right 7, top 12, "
      "bottom 12";
  struct Case {
    const char* what;
    uint32_t own, lent, own_cut, lent_cut;
    bool sized;
    std::vector<std::string> want;
  } cases[] = {
      {"own glyphs only", 9, 0, 0, 0, false, {chose + in}},
      {"one lent glyph, cut",
       9,
       1,
       0,
       1,
       false,
       {chose + " (leaving out 1 glyph of other faces)" + in,
        "this offset still cuts the ink of 1 cell: 0 drawn with the style's face, 1 with other "
        "faces or as boxes"}},
      {"no own glyph: nothing left out",
       0,
       3,
       2,
       0,
       false,
       {chose + in,
        "this offset still cuts the ink of 2 cells: 2 drawn with the style's face, 0 with other "
        "faces or as boxes"}},
      {"sized",
       9,
       2,
       0,
       0,
       true,
       {chose + " (leaving out 2 glyphs of other faces) in the 44 x 44 rectangle taken, margins "
                "left 7, right 7, top 12, bottom 12",
        "FitSize=1 sized the rectangle taken of [R] to SR=44 SB=44 and its canvas to sw=48 "
        "sh=64"}},
  };
  for (const Case& c : cases) {
    FitResult fit = Centred(30, 40, {7, 7, 12, 12});
    fit.own = c.own;
    fit.lent = c.lent;
    fit.own_cut = c.own_cut;
    fit.lent_cut = c.lent_cut;
    fit.sized = c.sized;
    fit.rect = Taken(44, 44, 0);
    fit.rect.canvas_height = 64;
    EXPECT_EQ(FitReport(Taken(44, 64, 0), "R", fit), c.want) << c.what;
  }
}

TEST(FitReport, AnOffsetMovedOffTheCentreSaysSo) {
  FitResult fit = Centred(30, 70, {7, 7, 0, -6});
  fit.centred = false;
  const std::vector<std::string> lines = FitReport(Taken(44, 64, 0), "R", fit);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1],
            "the ink is larger than the rectangle taken of [R]; placed to cut the fewest glyphs, "
            "it is cut left 0, right 0, top 0, bottom 6 pixels");
}

// The advice for a stand-in face, on each system: the facts are those the
// font lookup of that system fills in.
TEST(StandInAdvice, WhatToInstallOrWhichFaceToName) {
  struct Case {
    const char* what;
    const char* named;
    bool installed;    // the named face is installed but does not cover the script
    bool script_face;  // the face used is one the face table lists for the script
    const char* used;
    const char* script;
    const char* package;  // Linux
    const char* family;   // what the package installs
    const char* feature;  // Windows
    bool brings_named;
    std::string said;
  } cases[] = {
      {"Linux: the package brings the face named", "IPAGothic", false, true, "VL Gothic",
       "Japanese", "fonts-ipafont-gothic", "IPAGothic", "", true,
       "to keep the face used now, set name=VL Gothic in [S]; to draw with \"IPAGothic\", "
       "apt-get install fonts-ipafont-gothic"},
      {"Linux: a Windows face, the package's face not installed", "MingLiU", false, true,
       "Noto Serif CJK TC", "Traditional Chinese", "fonts-arphic-uming", "AR PL UMing TW", "",
       false,
       "to keep the face used now, set name=Noto Serif CJK TC in [S]; apt-get install "
       "fonts-arphic-uming brings AR PL UMing TW, another Traditional Chinese face"},
      {"Linux: the package's face is the one used", "MingLiU", false, true, "AR PL UMing TW",
       "Traditional Chinese", "fonts-arphic-uming", "ar pl uming tw", "", false,
       "to keep the face used now, set name=AR PL UMing TW in [S]"},
      {"Linux: no face of the script (its own line names the package)", "MingLiU", false, false,
       "DejaVu Sans", "Traditional Chinese", "fonts-arphic-uming", "AR PL UMing TW", "", false, ""},
      {"Linux: installed, but not for the script", "DejaVu Sans", true, true, "IPAGothic",
       "Japanese", "fonts-ipafont-gothic", "IPAGothic", "", false,
       "to keep the face used now, set name=IPAGothic in [S]"},
      {"Windows: the language's supplemental fonts", "MingLiU", false, true, "Microsoft JhengHei",
       "Traditional Chinese", "", "", "Chinese (Traditional) Supplemental Fonts", true,
       "to keep the face used now, set name=Microsoft JhengHei in [S]; to draw with "
       "\"MingLiU\", add the optional feature \"Chinese (Traditional) Supplemental Fonts\" "
       "(Settings > Apps > Optional features > Add a feature)"},
      {"Windows: not one of Windows' faces", "IPAGothic", false, true, "Yu Gothic", "Japanese", "",
       "", "Japanese Supplemental Fonts", false,
       "to keep the face used now, set name=Yu Gothic in [S]"},
      {"Windows: no face of the script", "Gulim", false, false, "Arial", "Korean", "", "",
       "Korean Supplemental Fonts", false,
       "add the optional feature \"Korean Supplemental Fonts\" (Settings > Apps > Optional "
       "features > Add a feature) for Korean faces"},
      {"either: Latin text, the system's own match", "No Such Face", false, false, "DejaVu Sans",
       "Latin", "", "", "", false, "to keep the face used now, set name=DejaVu Sans in [S]"},
  };
  for (const Case& c : cases) {
    FontInfo font;
    font.requested_name = c.named;
    font.named_face_installed = c.installed;
    font.script_face_found = c.script_face;
    font.family = c.used;
    font.script = c.script;
    font.install_package = c.package;
    font.install_family = c.family;
    font.install_feature = c.feature;
    font.install_brings_named = c.brings_named;
    EXPECT_EQ(StandInAdvice(font, "S"), c.said) << c.what;
  }
  // No advice when the face named, or a font file, drew.
  FontInfo named;
  named.named_face_installed = named.named_face_used = true;
  named.install_package = "fonts-nanum";
  EXPECT_EQ(StandInAdvice(named, "S"), "");
  FontInfo file;
  file.from_file = true;
  EXPECT_EQ(StandInAdvice(file, "S"), "");
}

TEST(FitReport, NoInkKeepsTheSectionsOffset) {
  CopyRect rect = Taken(48, 48, 0);
  rect.text_x = 3;
  rect.text_y = -7;
  EXPECT_EQ(FitReport(rect, "R", FitResult{}),
            std::vector<std::string>{"Fit found no ink in the range; [R] keeps sx=3 sy=-7"});
}

// The cores draw unless the setting asks for fewer; what is no whole number
// from 1 is refused, and the cores draw.
TEST(DrawThreads, TheCoresOrFewerAsTheSettingAsks) {
  const struct {
    const char* setting;
    unsigned cores;
    unsigned threads;
    bool refused;
  } cases[] = {
      {nullptr, 8, 8, false},
      {"", 8, 8, false},
      {"1", 8, 1, false},
      {"3", 8, 3, false},
      {"16", 8, 8, false},
      {"007", 8, 7, false},
      {nullptr, 0, 1, false},
      {"4", 0, 1, false},
      {"0", 8, 8, true},
      {"-2", 8, 8, true},
      {"2x", 8, 8, true},
      {" 2", 8, 8, true},
      {"99999999999999999999", 8, 8, true},
  };
  for (const auto& c : cases) {
    const std::string what = c.setting == nullptr ? "unset" : c.setting;
    const ThreadChoice choice = DrawThreads(c.setting, c.cores);
    EXPECT_EQ(choice.threads, c.threads) << what;
    EXPECT_EQ(choice.setting_refused, c.refused) << what;
  }
}

}  // namespace
}  // namespace talvo
