// Fit=1: the text offset (sx, sy) chosen from the ink a face puts down for a
// range of codes.
//
// Every code of the range but the blank one is drawn once, as the sheet
// builder draws it, on a canvas with an em of room on every side of the text's
// character cell, and the box of each code's ink is kept. One offset serves
// the whole range, so that its glyphs keep one baseline and one left edge.
//
// The glyphs that place the table are the face's own: a glyph another face
// lends (or the box drawn for a character no face has) is sized and placed for
// that other face, and one tall symbol would otherwise move every cell of the
// table. Of the offsets, Fit takes one that cuts the fewest of those own
// glyphs and, among those, the one nearest to the offset that centres the box
// around all of their ink in the part taken (SL, ST, SR, SB). When that box
// fits, this is the centred offset and no own glyph is cut. The result says
// how many glyphs, own and lent, the offset still cuts, as the check counts
// a cut: ink of kInkThreshold or more outside the part taken, or a glyph
// image reaching past the canvas's edge.
//
// FitSize=1 first makes the part taken a square as large as the own glyphs'
// ink plus FitMargin on each side (and the canvas large enough to hold it),
// so that a face drawn smaller or larger than the one a rectangle was made
// for fills the cell alike.
#pragma once

#include <cstdint>
#include <vector>

#include "text/font.h"

#include "settings/copy_rect.h"

#include "fontsheet/cell_measure.h"
#include "fontsheet/code_table.h"

namespace talvo {

// The box around lit pixels, relative to the point the text is drawn at (the
// top-left corner of its character cell); right and bottom are exclusive.
struct InkBox {
  bool any = false;  // some code put down ink; the edges are meaningless otherwise
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// What one code puts down, relative to the point the text is drawn at.
struct GlyphInk {
  uint32_t index = 0;  // the code's index in the table
  InkBox lit;          // every pixel above black: what centring places
  InkBox ink;          // pixels of kInkThreshold and more: what a cut loses
  InkBox image;        // the glyph images where they were put, whether lit or not
  bool lent = false;   // drawn by another face, or as a box as no face has it
};

// The codes of a range that put down a glyph image, in table order.
struct RangeInk {
  std::vector<GlyphInk> glyphs;
};

enum class FitOutcome {
  Centred,  // text_x and text_y place the ink as described above
  NoInk,    // no code of the range puts down ink; the rectangle's own sx and sy stand
};

struct [[nodiscard]] FitResult {
  FitOutcome outcome = FitOutcome::NoInk;
  int32_t text_x = 0;  // the sx to draw with
  int32_t text_y = 0;  // the sy to draw with
  // The box of the ink that placed the table: the face's own glyphs, or every
  // glyph when the face has none of the range.
  int32_t ink_width = 0;
  int32_t ink_height = 0;
  // Pixels between that box and each edge of the part taken once drawn at
  // (text_x, text_y); a negative gap is ink cut by that edge.
  int32_t gap_left = 0;
  int32_t gap_right = 0;
  int32_t gap_top = 0;
  int32_t gap_bottom = 0;
  bool centred = true;    // the offset centres that box; false: moved to cut fewer glyphs
  uint32_t own = 0;       // glyphs of the face's own
  uint32_t lent = 0;      // glyphs lent by other faces or drawn as boxes, left out of the placing
  uint32_t own_cut = 0;   // of the own glyphs, those the offset cuts
  uint32_t lent_cut = 0;  // of the lent ones, those the offset cuts
  bool sized = false;     // FitSize=1 sized the part taken
  CopyRect rect;          // the rectangle to draw with: sx, sy chosen, sized when asked
};

// Each code's ink of the codes first to last (indices below CodeCount(table)),
// skipping those equal to blank_code. The font's run stats count what the
// drawing met, so measure with a font of its own. Throws std::bad_alloc when
// the measuring canvas cannot be made.
RangeInk MeasureRange(Font& font, const WordCodeTable& table, uint32_t first, uint32_t last,
                      uint16_t blank_code);

// The box around the lit pixels of every code first to last but blank_code,
// lent or not. Throws std::bad_alloc when the measuring canvas cannot be made.
InkBox MeasureRangeInk(Font& font, const WordCodeTable& table, uint32_t first, uint32_t last,
                       uint16_t blank_code);

// The offset that centres ink in rect's part taken (within half a pixel each
// way); rect's own sx and sy with NoInk when there is no ink. Never fails.
FitResult CentreInk(const InkBox& ink, const CopyRect& rect);

// True when the glyph drawn at (x, y) with rect loses ink: ink outside the
// part taken (whichever way its extents point) or a glyph image past an edge
// of the sw x sh canvas. Never fails.
bool GlyphCut(const GlyphInk& glyph, const CopyRect& rect, int64_t x, int64_t y);

// The rectangle to draw the range with, chosen as described above (sized
// first when rect.fit_size); rect's own sx and sy with NoInk when no glyph of
// the range has ink. Never fails.
FitResult FitRange(const RangeInk& range, const CopyRect& rect);

}  // namespace talvo
