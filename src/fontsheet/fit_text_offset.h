// Fit=1: the text offset (sx, sy) chosen from the ink a face puts down for a
// range of codes, so that the box around all of that ink is centred in the
// copy rectangle's part taken (SL, ST, SR, SB).
//
// Every code of the range but the blank one is drawn once, as the sheet
// builder draws it, on a canvas with an em of room on every side of the text's
// character cell so that nothing is clipped, and the rows it inked are
// scanned for the leftmost and rightmost lit pixel. One offset serves the
// whole range, so that its glyphs keep one baseline and one left edge: a range
// whose ink is larger than the part taken is centred all the same and loses
// the overrun evenly at both sides, which the result states.
#pragma once

#include <cstdint>

#include "text/font.h"

#include "settings/copy_rect.h"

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

enum class FitOutcome {
  Centred,  // text_x and text_y centre the ink box in the part taken
  NoInk,    // no code of the range puts down ink; the rectangle's own sx and sy stand
};

struct FitResult {
  FitOutcome outcome = FitOutcome::NoInk;
  int32_t text_x = 0;  // the sx to draw with
  int32_t text_y = 0;  // the sy to draw with
  int32_t ink_width = 0;
  int32_t ink_height = 0;
  // Pixels between the ink box and each edge of the part taken once drawn at
  // (text_x, text_y); a negative gap is ink cut by that edge.
  int32_t gap_left = 0;
  int32_t gap_right = 0;
  int32_t gap_top = 0;
  int32_t gap_bottom = 0;
};

// The ink box of the codes first to last (indices below CodeCount(table)),
// skipping those equal to blank_code. Throws std::bad_alloc when the measuring
// canvas cannot be made.
InkBox MeasureRangeInk(Font& font, const WordCodeTable& table, uint32_t first, uint32_t last,
                       uint16_t blank_code);

// The offset that centres ink in rect's part taken (within half a pixel each
// way); rect's own sx and sy with NoInk when there is no ink. Never fails.
FitResult CentreInk(const InkBox& ink, const CopyRect& rect);

}  // namespace talvo
