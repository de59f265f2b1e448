/*
 * Measures a cell just drawn and counts it. MeasureCell gathers cut sides, borrowed and missing
 * characters and bytes that are not one character into CellFacts. WatchCell folds those facts,
 * with whether the cell lies on the sheet, into a CellWatch's tally. StartWatch sets codes, blank
 * and rect; it leaves the other counts as they are, which WatchCell then only adds to.
 */
#include "fontsheet/cell_measure.h"

#include "fontsheet/create_font_table.h"

namespace talvo {

uint8_t CutSides(const RasterImage& canvas, const CopyRect& rect, const TextBounds& glyphs) {
  const int width = canvas.Width();
  const int height = canvas.Height();
  // With no ink there is nothing to cut, and the pixel scan is skipped too.
  if (glyphs.empty) return 0;
  uint8_t sides = 0;
  // Ink the canvas's own edges cut off.
  if (glyphs.left < 0) sides |= kDoubtCutLeft;
  if (glyphs.right > width) sides |= kDoubtCutRight;
  if (glyphs.top < 0) sides |= kDoubtCutTop;
  if (glyphs.bottom > height) sides |= kDoubtCutBottom;
  // An empty canvas, or one that is not 24-bit, gets only the checks against the canvas edges,
  // since the scan reads three bytes per pixel.
  if (width <= 0 || height <= 0 || canvas.BitsPerPixel() != 24) return sides;
  // Ink outside the taken rectangle, whichever way its extents point.
  const int64_t left = std::min<int64_t>(rect.left, int64_t{rect.left} + rect.width);
  const int64_t right = std::max<int64_t>(rect.left, int64_t{rect.left} + rect.width);
  const int64_t top = std::min<int64_t>(rect.top, int64_t{rect.top} + rect.height);
  const int64_t bottom = std::max<int64_t>(rect.top, int64_t{rect.top} + rect.height);
  // Only the pixels outside the rectangle are looked at: rows above and below
  // it whole, the others left and right of it.
  const int inner_left = static_cast<int>(std::clamp<int64_t>(left, 0, width));
  // Clamping keeps inner_left at most inner_right, both within the canvas, so the skip below never
  // moves x backwards.
  const int inner_right = static_cast<int>(std::clamp<int64_t>(right, inner_left, width));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = canvas.ScanLine(y);
    const bool beside = y >= top && y < bottom;
    for (int x = 0; x < width; ++x) {
      // Jumps over the rectangle's columns on rows it spans: with left 2 and right 6 on a canvas 8
      // wide, x visits 0, 1, then 6, 7.
      if (beside && x == inner_left) x = inner_right;
      if (x >= width) break;
      if (InkLevel(row + 3 * x) < kInkThreshold) continue;
      // One pixel can set two bits: ink above and left of the rectangle marks both top and left.
      if (x < left) sides |= kDoubtCutLeft;
      if (x >= right) sides |= kDoubtCutRight;
      if (y < top) sides |= kDoubtCutTop;
      if (y >= bottom) sides |= kDoubtCutBottom;
    }
  }
  return sides;
}

CellFacts MeasureCell(const RasterImage& canvas, const CopyRect& rect, Font& font,
                      const std::string& bytes) {
  CellFacts cell;
  cell.doubts = CutSides(canvas, rect, LastTextBounds(font));
  cell.borrowed = LastBorrowedCharacters(font);
  for (const BorrowedCharacter& c : cell.borrowed)
    cell.doubts |= c.lent ? kDoubtFallback : kDoubtMissing;
  if (!IsOneCharacter(font, bytes)) cell.doubts |= kDoubtNotOneCharacter;
  cell.characters = CharactersOf(font, bytes);
  return cell;
}

std::string LentBy(const CellFacts& cell) {
  // Walks from the end so that the last lender found is the one named.
  for (auto c = cell.borrowed.rbegin(); c != cell.borrowed.rend(); ++c) {
    if (c->lent) return c->family;
  }
  return std::string();
}

void StartWatch(CellWatch& watch, const FontTableStart& start) {
  // A range whose first lies after its last counts 0 codes rather than wrapping; first 32, last
  // 255 gives 224.
  watch.tally.codes = start.first <= start.last ? start.last - start.first + 1 : 0;
  watch.tally.blank = start.blank_cells;
  watch.rect = *start.copy_rect;  // as Fit chose it
}

uint8_t WatchCell(CellWatch& watch, const CellFacts& cell) {
  uint8_t doubts = cell.doubts;
  // Outside is added here, not in MeasureCell, so a cell off the sheet with no other doubt still
  // counts as doubtful.
  if (!cell.inside) doubts |= kDoubtOutside;
  CellTally& tally = watch.tally;
  if (cell.inside) {
    ++tally.drawn;
  } else {
    ++tally.outside;
    // Off_sheet is a subset of outside: a cell partly on the sheet counts only in outside.
    if (!cell.on_sheet) ++tally.off_sheet;
  }
  if (doubts != 0) ++tally.doubtful;
  if ((doubts & kDoubtFallback) != 0) ++tally.fallback;
  if ((doubts & kDoubtMissing) != 0) ++tally.missing;
  if ((doubts & kDoubtCut) != 0) ++tally.cut;
  if ((doubts & kDoubtCutTop) != 0) ++tally.cut_top;
  if ((doubts & kDoubtCutBottom) != 0) ++tally.cut_bottom;
  if ((doubts & kDoubtCutLeft) != 0) ++tally.cut_left;
  if ((doubts & kDoubtCutRight) != 0) ++tally.cut_right;
  if ((doubts & kDoubtNotOneCharacter) != 0) ++tally.not_one_character;
  return doubts;
}

}  // namespace talvo
