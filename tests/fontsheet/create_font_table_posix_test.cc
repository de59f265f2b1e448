// The sheet builder with one thread and with several, on a table of a few
// thousand codes drawn with a Latin face read as code page 936, so that other
// faces lend most glyphs: the sheet, the progress, each cell's facts in order
// and the run's counts of lent characters come out the same.
#include "fontsheet/create_font_table.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/faces_posix.h"
#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::kDejaVuSans;

// Hanzi other faces lend, with compatibility ideographs only some faces
// have among them, blank codes and codes of two single-byte characters.
std::vector<uint8_t> MixedCodes() {
  std::vector<uint8_t> codes;
  auto add = [&codes](int lead, int trail) {
    codes.push_back(static_cast<uint8_t>(lead));
    codes.push_back(static_cast<uint8_t>(trail));
  };
  int rare = 0x40;
  for (int lead = 0xB0; lead <= 0xD7; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      add(lead, trail);
      if (trail % 29 == 0 && rare <= 0xA0) add(0xFE, rare++);
      if (trail % 41 == 0) add(0xA1, 0xA1);
      if (trail % 53 == 0) add('A' + trail % 26, 'b');
    }
  }
  return codes;
}

// What a run told its status.
struct Heard {
  std::vector<uint32_t> progress;
  std::vector<CellFacts> cells;
  FontRunStats stats;
  FitResult fit;
  std::vector<uint8_t> sheet;
};

Heard Draw(const talvo_test::TempDir& dir, unsigned threads, bool keep_pixels, bool fit) {
  const std::string sheet = dir.File("sheet.bmp");
  talvo_test::WriteBytes(sheet, talvo_test::MakeBmp(talvo_test::GrayRampBmp(384, 24 * 200 + 7, 0)));
  FontTableRequest request;
  request.code_table_file = dir.File("mixed.bin");
  request.sheet_file = sheet;
  request.start_id = 0;
  request.end_id = 65535;
  request.style.font_file = kDejaVuSans;
  request.style.charset = 134;
  request.cell_size = 24;
  request.threads = threads;
  request.keep_cell_pixels = keep_pixels;
  request.copy_rect.fit = fit;
  request.copy_rect.fit_size = fit;
  Heard heard;
  FontTableStatus status;
  status.drawing_begins = [&heard](const FontTableStart& start) {
    if (start.fit != nullptr) heard.fit = *start.fit;
  };
  status.codes_drawn = [&heard](uint32_t done, uint32_t) { heard.progress.push_back(done); };
  status.cell_drawn = [&heard](const CellFacts& cell) { heard.cells.push_back(cell); };
  status.drawing_ends = [&heard](const FontRunStats& stats) { heard.stats = stats; };
  const FontTableResult result = CreateFontTable(request, status);
  EXPECT_EQ(result.outcome, FontTableOutcome::Saved) << result.reason;
  heard.sheet = talvo_test::ReadBytes(sheet);
  return heard;
}

void ExpectSameCells(const std::vector<CellFacts>& one, const std::vector<CellFacts>& many) {
  ASSERT_EQ(many.size(), one.size());
  for (size_t i = 0; i < one.size(); ++i) {
    const CellFacts& a = one[i];
    const CellFacts& b = many[i];
    EXPECT_EQ(b.index, a.index);
    EXPECT_EQ(b.code, a.code) << a.index;
    EXPECT_EQ(b.doubts, a.doubts) << a.index;
    EXPECT_EQ(b.inside, a.inside) << a.index;
    EXPECT_EQ(b.on_sheet, a.on_sheet) << a.index;
    EXPECT_EQ(b.characters, a.characters) << a.index;
    EXPECT_EQ(LentBy(b), LentBy(a)) << a.index;
    EXPECT_EQ(b.borrowed.size(), a.borrowed.size()) << a.index;
    EXPECT_TRUE(b.pixels == a.pixels) << a.index;
  }
}

TEST(DrawThreads, SeveralThreadsTellWhatOneTells) {
  talvo_test::TempDir dir;
  talvo_test::WriteBytes(dir.File("mixed.bin"), MixedCodes());
  const struct {
    bool keep_pixels;
    bool fit;
  } cases[] = {{false, false}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    const bool keep_pixels = c.keep_pixels;
    const Heard one = Draw(dir, 1, keep_pixels, c.fit);
    const Heard many = Draw(dir, 4, keep_pixels, c.fit);
    // Fit measured the range in parts, as it does with several threads.
    EXPECT_EQ(one.fit.outcome, c.fit ? FitOutcome::Centred : FitOutcome::NoInk);
    EXPECT_EQ(many.fit.outcome, one.fit.outcome);
    EXPECT_EQ(many.fit.text_x, one.fit.text_x);
    EXPECT_EQ(many.fit.text_y, one.fit.text_y);
    EXPECT_EQ(many.fit.ink_width, one.fit.ink_width);
    EXPECT_EQ(many.fit.ink_height, one.fit.ink_height);
    EXPECT_EQ(many.fit.own, one.fit.own);
    EXPECT_EQ(many.fit.lent, one.fit.lent);
    EXPECT_EQ(many.fit.own_cut, one.fit.own_cut);
    EXPECT_EQ(many.fit.lent_cut, one.fit.lent_cut);
    EXPECT_EQ(many.fit.rect.width, one.fit.rect.width);
    EXPECT_EQ(many.fit.rect.canvas_width, one.fit.rect.canvas_width);
    // Lent by more than one face, so that the order the faces are named in counts.
    EXPECT_GE(one.stats.fallback_families.size(), 2u);
    EXPECT_EQ(one.progress.front(), 0u);
    EXPECT_EQ(many.progress, one.progress);
    ExpectSameCells(one.cells, many.cells);
    EXPECT_EQ(many.stats.fallback_characters, one.stats.fallback_characters);
    EXPECT_EQ(many.stats.missing_characters, one.stats.missing_characters);
    EXPECT_EQ(many.stats.first_fallback, one.stats.first_fallback);
    EXPECT_EQ(many.stats.first_missing, one.stats.first_missing);
    EXPECT_EQ(many.stats.fallback_families, one.stats.fallback_families);
    EXPECT_TRUE(many.sheet == one.sheet);
    EXPECT_EQ(one.cells.front().pixels.size(), keep_pixels ? 24u * 24 * 3 : 0u);
  }
}

}  // namespace
}  // namespace talvo
