// What one cell of a range met when its code was drawn on the glyph canvas:
// ink cut by the taken rectangle or the canvas's edges, characters other
// faces drew or no face has, bytes that are not one character, a cell not
// wholly on the sheet. The sheet builder measures each cell where it draws it
// (CellFacts); -m counts the facts for its summary line and -c for its report
// and proof pages, both through WatchCell.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "image/raster_image.h"

#include "text/font.h"

#include "settings/copy_rect.h"

namespace talvo {

struct FontTableStart;

// A pixel whose brightest channel reaches a quarter of full coverage counts as
// ink: fainter edge shading lost at a cut does not show in a cell. Fit places
// the text by the same ink that the check calls cut.
constexpr uint8_t kInkThreshold = 64;

// The brightest channel of a 24-bit pixel: 0 for a black one. Never fails.
inline uint8_t InkLevel(const uint8_t* pixel) { return std::max({pixel[0], pixel[1], pixel[2]}); }

// The ways a drawn cell can be doubtful, as bits of one byte.
enum CellDoubt : uint8_t {
  kDoubtFallback = 1,  // drawn from a face other than the chosen one
  kDoubtMissing = 2,   // no installed face has the character: a box
  kDoubtCutTop = 4,    // ink cut at the taken rectangle's (or the canvas's) top
  kDoubtCutBottom = 8,
  kDoubtCutLeft = 16,
  kDoubtCutRight = 32,
  kDoubtOutside = 64,           // the cell lies wholly or partly outside the sheet
  kDoubtNotOneCharacter = 128,  // the code's bytes are not one character in the code page
};
constexpr uint8_t kDoubtCut = kDoubtCutTop | kDoubtCutBottom | kDoubtCutLeft | kDoubtCutRight;

// The CellDoubt sides across which the ink of text drawn on the canvas is
// cut: ink on the canvas beyond a side of the taken rectangle, or glyph
// images (glyphs, where DrawText placed them) reaching past the canvas's own
// edge on that side. Never fails.
uint8_t CutSides(const RasterImage& canvas, const CopyRect& rect, const TextBounds& glyphs);

// One code of the range, drawn on the glyph canvas and measured there before
// the canvas took the next code.
struct CellFacts {
  uint32_t index = 0;    // the code index, which is also its cell's number
  uint16_t code = 0;     // the code as the table holds it
  bool on_sheet = true;  // some pixel of its cell lies on the sheet
  bool inside = true;    // every pixel of its cell lies on the sheet
  uint8_t doubts = 0;    // CellDoubt bits of the canvas and the font (kDoubtOutside aside)
  std::vector<uint32_t> characters;         // the characters its bytes stand for
  std::vector<BorrowedCharacter> borrowed;  // those the chosen face lacks, as drawn
  // When the run keeps them: the copy rectangle scaled into one cell, as the
  // sheet gets it whether or not the cell lies on the sheet, cell_size rows
  // of 24-bit pixels top down; pixels_lost when memory ran out making them.
  std::vector<uint8_t> pixels;
  bool pixels_lost = false;
};

// The facts of the code of bytes just drawn with font on canvas (taken as
// rect says), but for index, code and the cell's place; never fails but for
// memory.
CellFacts MeasureCell(const RasterImage& canvas, const CopyRect& rect, Font& font,
                      const std::string& bytes);

// The family of the face that lent the cell's last borrowed character; empty
// when no other face lent one. Never fails.
std::string LentBy(const CellFacts& cell);

// Counts of the cells of a run's range. Every code of the range is drawn,
// blank or outside: drawn + blank + outside = codes (a range whose cells have
// no pixels counts its codes only). The counts of doubts (fallback to
// not_one_character) take in every cell whose glyph was drawn on the canvas,
// outside the sheet or not; a cell may count in several.
struct CellTally {
  uint32_t codes = 0;      // the codes of the range
  uint32_t drawn = 0;      // cells drawn wholly inside the sheet
  uint32_t blank = 0;      // cells of the blank code, left undrawn
  uint32_t outside = 0;    // cells lying wholly or partly outside the sheet
  uint32_t off_sheet = 0;  // ... of which no pixel lies on the sheet
  uint32_t doubtful = 0;   // cells with any doubt, outside the sheet included
  uint32_t fallback = 0;
  uint32_t missing = 0;
  uint32_t cut = 0;  // cut on any side
  uint32_t cut_top = 0;
  uint32_t cut_bottom = 0;
  uint32_t cut_left = 0;
  uint32_t cut_right = 0;
  uint32_t not_one_character = 0;
};

// Follows the cells of one run as FontTableStatus::cell_drawn reports them.
struct CellWatch {
  CopyRect rect;  // the run's copy rectangle
  CellTally tally;
};

// Takes the range's count of codes and of blank cells, and the rectangle the
// cells are drawn with (as Fit chose it), from the start of a run; never
// fails.
void StartWatch(CellWatch& watch, const FontTableStart& start);

// A cell's doubts, kDoubtOutside included, counted in the watch's tally;
// never fails.
uint8_t WatchCell(CellWatch& watch, const CellFacts& cell);

}  // namespace talvo
