// The default prefix, and the proof layout: cells never overlap and pages
// stay within what viewers open.
#include "fontsheet/check_font_table.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "image/png_codec.h"

#include "fontsheet/proof_sheet.h"

#include "support/image_fixture.h"

namespace talvo {
namespace {

TEST(CheckPrefix, TheSheetsNameWithoutItsBmpEnding) {
  EXPECT_EQ(DefaultCheckPrefix("font.bmp"), "font-check");
  EXPECT_EQ(DefaultCheckPrefix("dir/Font.BMP"), "dir/Font-check");
  EXPECT_EQ(DefaultCheckPrefix("font.png"), "font.png-check");
  EXPECT_EQ(DefaultCheckPrefix("bmp"), "bmp-check");
}

TEST(ProofLayout, CellsApartAndPagesWithinViewerLimits) {
  for (int cell : {1, 12, 24, 48, 255}) {
    const ProofLayout layout = PlanProof(cell, 5, 65535);
    EXPECT_GE(cell * layout.scale, kProofCellMinSide) << cell;
    const int side = cell * layout.scale;
    const ProofPoint a = ProofCellOrigin(layout, 16);
    const ProofPoint b = ProofCellOrigin(layout, 17);
    const ProofPoint below = ProofCellOrigin(layout, 32);
    EXPECT_GE(b.x - a.x, side + 2 * kProofFrameWidth) << cell;
    EXPECT_GE(below.y - a.y, side + 2 * kProofFrameWidth) << cell;
    const uint32_t rows = 65535 / 16 + 1;
    EXPECT_EQ(layout.pages, (rows + layout.rows_per_page - 1) / layout.rows_per_page) << cell;
    const ProofPoint last = ProofCellOrigin(layout, 65535);
    EXPECT_EQ(last.page, layout.pages - 1) << cell;
    EXPECT_LE(last.y + side, kMaxProofPageHeight) << cell;
    EXPECT_LE(int64_t{layout.page_width} * (last.y + side), kMaxProofPagePixels) << cell;
  }
}

// Every cell size: a full page is as tall as the limit allows, never taller
// (the margin above the rows included), and within the pixel limit; the last
// page holds only the rows left for it.
TEST(ProofLayout, PagesAreFullButNeverPastTheLimits) {
  for (int cell = 1; cell <= 255; ++cell) {
    const ProofLayout layout = PlanProof(cell, 0, 65535);
    ASSERT_GT(layout.pages, 1u) << cell;
    const int full = ProofPageHeight(layout, 0);
    EXPECT_LE(full, kMaxProofPageHeight) << cell;
    EXPECT_LE(int64_t{layout.page_width} * full, kMaxProofPagePixels) << cell;
    const bool room_for_a_row =
        full + layout.tile_height <= kMaxProofPageHeight &&
        int64_t{layout.page_width} * (full + layout.tile_height) <= kMaxProofPagePixels;
    EXPECT_FALSE(room_for_a_row) << cell;
    const uint32_t rows = 65535 / 16 + 1;
    const uint32_t last_rows = rows - (layout.pages - 1) * layout.rows_per_page;
    EXPECT_EQ(ProofPageHeight(layout, layout.pages - 1),
              full - static_cast<int>(layout.rows_per_page - last_rows) * layout.tile_height)
        << cell;
  }
  // One row past a full page gives a last page of one row, its band right
  // under its head.
  ProofLayout small = PlanProof(24, 0, 0);
  small = PlanProof(24, 0, (small.rows_per_page + 1) * 16 - 1);
  ASSERT_EQ(small.pages, 2u);
  EXPECT_EQ(ProofPageHeight(small, 1), ProofHeadHeight(small) + small.tile_height);
  EXPECT_EQ(ProofRowTop(small, small.rows_per_page), ProofHeadHeight(small));
  EXPECT_EQ(ProofRowTop(small, small.rows_per_page - 1) + small.tile_height,
            ProofPageHeight(small, 0));
}

// A band drawn over the memory of another is the band a new one is, whatever
// was there: nothing, another row filled with cells, the band of cells of
// another size, an image of the band's size in another format.
TEST(ProofLayout, ARowDrawnOverAnotherIsANewOne) {
  const ProofLayout layout = PlanProof(24, 20, 56);
  const ProofLayout larger = PlanProof(30, 0, 100);
  std::vector<uint8_t> cell;
  for (int y = 0; y < 24; ++y) cell.insert(cell.end(), 3 * 24, static_cast<uint8_t>(0x5A + y));
  RasterImage filled;
  RedrawProofRow(filled, layout, 2);
  for (uint32_t index = 32; index <= 47; ++index)
    PutProofCell(filled, ProofRowTop(layout, 2), layout, index,
                 static_cast<uint16_t>(0x8140 + index), cell.data(),
                 index % 2 == 0 ? kDoubtMissing | kDoubtCut : 0);
  RasterImage other_size;
  RedrawProofRow(other_size, larger, 1);
  RasterImage gray;
  RedrawProofRow(gray, layout, 1);
  gray.SetPixelFormat(PixelFormat::pf8bit);
  struct Case {
    const char* what;
    RasterImage image;
  } cases[] = {
      {"nothing", RasterImage()},
      {"a filled row", std::move(filled)},
      {"a band of larger cells", std::move(other_size)},
      {"an 8-bit image", std::move(gray)},
  };
  RasterImage fresh;
  RedrawProofRow(fresh, layout, 1);  // cells 20 to 31: the range starts inside it
  EXPECT_EQ(fresh.Height(), layout.tile_height);
  EXPECT_EQ(fresh.Width(), layout.page_width);
  for (Case& c : cases) {
    RedrawProofRow(c.image, layout, 1);
    EXPECT_EQ(c.image.BitsPerPixel(), 24) << c.what;
    EXPECT_TRUE(talvo_test::SamePixels(c.image, fresh)) << c.what;
  }
}

// A page's file as the check makes it: its bands, then its head before them.
std::vector<uint8_t> PageFile(const ProofLayout& layout, uint32_t page) {
  PngRowsPtr png =
      StartPngRows(layout.page_width, ProofPageHeight(layout, page), ProofHeadHeight(layout));
  RasterImage band;
  for (uint32_t row = layout.first_row + page * layout.rows_per_page;
       row <= layout.last / 16 && row < layout.first_row + (page + 1) * layout.rows_per_page;
       ++row) {
    RedrawProofRow(band, layout, row);
    AddPngRows(*png, band, band.Height());
  }
  return FinishPngRows(*png, NewProofHead(layout, page, ProofFacts()));
}

// Only a page as a check saves it counts as one, so that a later check
// removes nothing else at a page's name.
TEST(ProofLayout, APageFileIsToldFromOtherFiles) {
  const ProofLayout layout = PlanProof(24, 0, 40);
  const std::vector<uint8_t> page = PageFile(layout, 0);
  EXPECT_TRUE(IsProofPageFile(page));
  std::vector<uint8_t> longer = page;
  longer.push_back(0);
  std::vector<uint8_t> other_width = page;
  other_width[19] += 4;  // a width no cell size gives
  std::vector<uint8_t> with_alpha = page;
  with_alpha[25] = 6;
  std::vector<uint8_t> too_tall = page;
  too_tall[21] = 0x7F;  // a height past the limit
  for (const auto* file : {&longer, &other_width, &with_alpha, &too_tall})
    EXPECT_FALSE(IsProofPageFile(*file));
  EXPECT_FALSE(IsProofPageFile(std::vector<uint8_t>(page.begin(), page.end() - 12)));
  EXPECT_FALSE(IsProofPageFile(NewProofHead(layout, 0, ProofFacts()).EncodeBmp()));
  EXPECT_FALSE(IsProofPageFile({}));
}

// The report's and the summary's words: every kind of the table, a cut by its
// sides.
TEST(DoubtWords, EachKindAndEachSide) {
  struct Case {
    uint8_t doubts;
    const char* words;
  } cases[] = {
      {0, ""},
      {kDoubtFallback, "fallback"},
      {kDoubtMissing, "missing"},
      {kDoubtCutTop | kDoubtCutRight, "cut-top cut-right"},
      {kDoubtFallback | kDoubtCutBottom | kDoubtCutLeft, "fallback cut-bottom cut-left"},
      {kDoubtOutside, "outside"},
      {kDoubtNotOneCharacter, "not-one-character"},
      {0xFF, "fallback missing cut-top cut-bottom cut-left cut-right outside not-one-character"},
  };
  for (const Case& c : cases) EXPECT_EQ(DoubtWords(c.doubts), c.words) << int{c.doubts};
  for (const DoubtKind& kind : kDoubtKinds)
    EXPECT_NE(DoubtWords(kind.bits).find(kind.word), std::string::npos) << kind.word;
}

// The summary shows what fits within the page limits and says how many more
// the report lists; entries never overlap.
TEST(SummaryPage, WithinTheLimitsWithEveryCellItShows) {
  for (int cell : {8, 24, 48, 255}) {
    const ProofLayout layout = PlanProof(cell, 0, 65535);
    const uint32_t capacity = SummaryCapacity(layout);
    ASSERT_GT(capacity, 0u) << cell;
    std::vector<SummaryCell> cells(capacity + 3);
    for (SummaryCell& c : cells) {
      c.doubts = kDoubtMissing;
      c.pixels.assign(3 * cell * cell, 200);
    }
    const RasterImage page =
        NewSummaryPage(layout, ProofFacts{}, cells, static_cast<uint32_t>(cells.size()), "r.csv");
    EXPECT_LE(page.Height(), kMaxProofPageHeight) << cell;
    EXPECT_LE(int64_t{page.Width()} * page.Height(), kMaxProofPagePixels) << cell;
    const ProofPoint last = SummaryCellOrigin(layout, capacity - 1);
    EXPECT_LE(last.y + cell * layout.scale, page.Height()) << cell;
    const ProofPoint a = SummaryCellOrigin(layout, 0);
    const ProofPoint b = SummaryCellOrigin(layout, 1);
    EXPECT_TRUE(b.x - a.x >= cell * layout.scale || b.y - a.y >= cell * layout.scale) << cell;
  }
}

}  // namespace
}  // namespace talvo
