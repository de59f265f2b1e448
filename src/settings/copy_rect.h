// A copy-rectangle section of the settings file: the glyph canvas a character
// is drawn on, and the part of it that is scaled into the character's cell.
// The keys keep their letters: sw, sh, sx, sy, SL, ST, SR, SB. Fit=1 asks the
// sheet builder to choose sx and sy itself, from the ink of the codes drawn,
// leaving FitMargin pixels between that ink and the part taken where it can;
// FitSize=1 (which implies Fit=1) also sizes the part taken, SR = SB, to that
// ink and its margin.
#pragma once

#include <cstdint>
#include <string>

#include "settings/settings_file.h"

namespace talvo {

struct CopyRect {
  bool section_found = false;
  int32_t canvas_width = 48;   // sw
  int32_t canvas_height = 48;  // sh
  int32_t text_x = 0;          // sx: where the text's top-left corner goes on the canvas
  int32_t text_y = 0;          // sy
  int32_t left = 0;            // SL: the part taken, from its left and top edge
  int32_t top = 0;             // ST
  int32_t width = 48;          // SR: a width, although its key reads "right"
  int32_t height = 48;         // SB: a height, although its key reads "bottom"
  bool fit = false;            // Fit=1: sx and sy are chosen to centre the ink in the part taken
  int32_t fit_margin = 0;      // FitMargin: pixels wanted between that ink and the part's edges
  bool fit_size = false;       // FitSize=1: SR and SB are chosen too, a square round the ink
};

// The rectangle of a section, every missing or invalid key at its default.
// Never fails.
CopyRect ReadCopyRect(const Settings& settings, const std::string& section);

}  // namespace talvo
