// The translation check with the style's face at hand: the problems only
// drawing shows join the report, and the picture shows each line as the
// game draws it, the good characters' cells pixel for pixel as the sheet
// holds them and a marked cell where each bad one is. The picture is read
// back with an independent PNG decoder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontsheet/check_translation.h"
#include "fontsheet/translation_proof.h"

#include "support/faces_posix.h"
#include "support/png_fixture.h"
#include "support/test_support.h"
#include "support/translation_fixture.h"

namespace {

using talvo_test::CrlfLines;
using talvo_test::kDejaVuSans;
using talvo_test::SameColour;

talvo::Rgb ColourOf(const char* word) {
  for (const talvo::TranslationProblemKind& kind : talvo::kTranslationProblems)
    if (std::string(kind.word) == word) return kind.colour;
  ADD_FAILURE() << word;
  return {};
}

struct TranslationCheckWithFace : talvo_test::TranslationFixture {
  TranslationCheckWithFace() : TranslationFixture(std::string("file=") + kDejaVuSans) {}
};

// A Latin face asked for Chinese text on a 64 x 64 canvas, the text 4 pixels
// in, the left 44 columns taken: 丨 comes from another face, and the em
// dash's ink runs past the part taken.
TEST_F(TranslationCheckWithFace, ReportAndPicture) {
  const auto r = Check({"tr"});
  ASSERT_EQ(r.exit_code, 5) << r.err;
  EXPECT_EQ(r.err.find("not checked"), std::string::npos) << r.err;
  std::vector<std::string> expected{"problem,character,unicode,code,index,count,file,line,column"};
  for (const std::string& row : talvo_test::SheetProblemRows()) expected.push_back(row);
  expected.push_back("fallback,\xE4\xB8\xA8,U+4E28,0xD8AD,2,1,a.txt,1,3");
  expected.push_back("cut,\xE2\x80\x94,U+2014,0xA1AA,3,1,a.txt,1,4");
  for (const std::string& row : talvo_test::SingleByteRows()) expected.push_back(row);
  EXPECT_EQ(CrlfLines(talvo_test::ReadText(dir.File("sheet-translation-report.csv")).substr(3)),
            expected);

  const talvo_test::DecodedPng png =
      talvo_test::DecodePng(talvo_test::ReadBytes(dir.File("sheet-translation-lines.png")));
  ASSERT_TRUE(png.ok) << png.error;
  // Every line of the folder holds something: all five are shown in text
  // order (a.txt 1 and 2, b.txt 1 and 2, c.txt 1).
  const talvo::TranslationProofLayout layout =
      talvo::PlanTranslationProof(talvo_test::kTranslationCell, 5);
  ASSERT_EQ(png.width, layout.width);
  ASSERT_EQ(png.height, layout.height);
  const int side = layout.side;
  const int scale = layout.scale;
  // A good character's cell, pixel for pixel as the sheet holds it.
  auto sheet_cell_shown = [&](uint32_t row, uint32_t position, int index) {
    int x0 = 0, y0 = 0;
    talvo::ProofCharacterPlace(layout, row, position, x0, y0);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const uint8_t gray = talvo_test::CellGray(index, x / scale, y / scale);
        const talvo_test::Bgr pixel = png.At(x0 + x, y0 + y);
        if (pixel.r != gray || pixel.g != gray || pixel.b != gray) return false;
      }
    }
    return true;
  };
  auto ring = [&](uint32_t row, uint32_t position) {
    int x0 = 0, y0 = 0;
    talvo::ProofCharacterPlace(layout, row, position, x0, y0);
    return png.At(x0 + 1, y0 + 1);
  };
  auto bar = [&](uint32_t row, uint32_t position) {
    int x0 = 0, y0 = 0;
    talvo::ProofCharacterPlace(layout, row, position, x0, y0);
    return png.At(x0 + side / 2, y0 + side + talvo::kProofBarGap + talvo::kProofBarHeight / 2);
  };
  auto middle = [&](uint32_t row, uint32_t position) {
    int x0 = 0, y0 = 0;
    talvo::ProofCharacterPlace(layout, row, position, x0, y0);
    return png.At(x0 + side / 2, y0 + side / 2);
  };
  const talvo_test::Bgr background = png.At(png.width - 1, png.height - 1);
  // a.txt line 1: α β clean; 丨 and — keep the sheet's pixels, with the bar
  // of their problem.
  EXPECT_TRUE(sheet_cell_shown(0, 0, 0));
  EXPECT_TRUE(sheet_cell_shown(0, 1, 1));
  EXPECT_TRUE(bar(0, 0) == background);
  EXPECT_TRUE(sheet_cell_shown(0, 2, 2));
  EXPECT_TRUE(SameColour(bar(0, 2), ColourOf("fallback")));
  EXPECT_TRUE(sheet_cell_shown(0, 3, 3));
  EXPECT_TRUE(SameColour(bar(0, 3), ColourOf("cut")));
  // a.txt line 2: each character the game cannot show an empty cell framed
  // in its colour; the ideographic space the sheet's own empty cell.
  struct Marked {
    uint32_t position;
    const char* word;
  } marked[] = {{0, "empty-cell"},       {2, "outside"},     {3, "not-in-table"},
                {4, "not-in-code-page"}, {5, "single-byte"}, {6, "single-byte"}};
  for (const Marked& m : marked) {
    EXPECT_TRUE(SameColour(ring(1, m.position), ColourOf(m.word))) << m.word;
    EXPECT_TRUE(SameColour(bar(1, m.position), ColourOf(m.word))) << m.word;
    EXPECT_TRUE(SameColour(middle(1, m.position), talvo::Rgb{0, 0, 0})) << m.word;
  }
  EXPECT_TRUE(SameColour(ring(1, 1), talvo::Rgb{0, 0, 0}));
  EXPECT_TRUE(bar(1, 1) == background);
  // b.txt line 1 (UTF-16): β, then 堃 marked; c.txt (the code page): α β.
  EXPECT_TRUE(sheet_cell_shown(2, 0, 1));
  EXPECT_TRUE(SameColour(ring(2, 1), ColourOf("not-in-table")));
  EXPECT_TRUE(sheet_cell_shown(3, 0, 0));
  EXPECT_TRUE(sheet_cell_shown(4, 0, 0));
  EXPECT_TRUE(sheet_cell_shown(4, 1, 1));
  // Nothing past the last character of a line.
  EXPECT_TRUE(middle(4, 2) == background);
}

// The picture keeps every line with a character the game cannot show, in
// text order, and fills the room left with the first other lines; a long
// line is cut and marked.
TEST_F(TranslationCheckWithFace, PictureKeepsTheBadLines) {
  std::string text;
  for (uint32_t i = 0; i < talvo::kMaxProofLineCharacters + 20; ++i) text += "\xCE\xB2";  // β
  text += "\n";
  const std::string good = "\xCE\xB1\n";             // α
  const std::string bad = "\xCE\xB1\xE5\xA0\x83\n";  // α堃
  for (uint32_t i = 1; i < talvo::kMaxProofLines; ++i) text += good;
  text += bad;
  talvo_test::WriteText(dir.File("long.txt"), text);
  const auto r = Check({"long.txt"});
  ASSERT_EQ(r.exit_code, 5) << r.err;
  EXPECT_NE(r.err.find("(" + std::to_string(talvo::kMaxProofLines) + " lines)"), std::string::npos)
      << r.err;
  const talvo_test::DecodedPng png =
      talvo_test::DecodePng(talvo_test::ReadBytes(dir.File("sheet-translation-lines.png")));
  ASSERT_TRUE(png.ok) << png.error;
  const talvo::TranslationProofLayout layout =
      talvo::PlanTranslationProof(talvo_test::kTranslationCell, talvo::kMaxProofLines);
  ASSERT_EQ(png.height, layout.height);
  // The bad line took the place of the last good one; it is the last row.
  int x0 = 0, y0 = 0;
  const uint32_t last = talvo::kMaxProofLines - 1;
  talvo::ProofCharacterPlace(layout, last, 1, x0, y0);
  EXPECT_TRUE(SameColour(png.At(x0 + 1, y0 + 1), ColourOf("not-in-table")));
  for (uint32_t row = 0; row < last; ++row) {
    talvo::ProofCharacterPlace(layout, row, 1, x0, y0);
    EXPECT_FALSE(SameColour(png.At(x0 + 1, y0 + 1), ColourOf("not-in-table"))) << row;
  }
  // The long line: its first characters, then the mark in white beside them.
  auto white_beside = [&](uint32_t row) {
    talvo::ProofCharacterPlace(layout, row, talvo::kMaxProofLineCharacters, x0, y0);
    int white = 0;
    for (int y = y0; y < y0 + layout.side; ++y)
      for (int x = x0; x < png.width; ++x)
        white += SameColour(png.At(x, y), talvo::Rgb{255, 255, 255});
    return white;
  };
  EXPECT_GT(white_beside(0), 50);
  EXPECT_EQ(white_beside(1), 0);
}

}  // namespace
