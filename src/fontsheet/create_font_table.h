// -m: renders a range of a code table with a system font into the cells of a
// BMP font sheet and saves it as 8-bit gray.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "text/font.h"

#include "settings/copy_rect.h"
#include "settings/font_style.h"

namespace talvo {

struct FontTableRequest {
  std::string word_code_file;  // name inside the CodeTable folder
  std::string font_file;       // the sheet, read and overwritten
  int32_t start_id = 0;        // taken modulo 65536
  int32_t end_id = 0;          // taken modulo 65536
  FontStyle style;             // the font the glyphs are drawn with
  CopyRect copy_rect;          // the glyph canvas and the part of it scaled into a cell
  int32_t font_height = 0;     // the cell size, taken modulo 256
};

// What the sheet builder knows when drawing begins.
struct FontTableStart {
  const FontInfo* font = nullptr;  // the face that draws the codes
  uint32_t first = 0;              // the code indices drawn, first to last
  uint32_t last = 0;
  uint32_t cells_outside = 0;  // codes whose cell does not lie wholly inside the sheet
  int sheet_width = 0;
  int sheet_height = 0;
  bool double_byte_codes = false;  // some code of the range has a lead byte
};

// What the sheet builder tells its caller while it works; empty members are
// not called.
struct FontTableStatus {
  // The font is open and drawing starts.
  std::function<void(const FontTableStart& start)> drawing_begins;
  // done of total codes of the range are drawn (called once with 0 first).
  std::function<void(uint32_t done, uint32_t total)> codes_drawn;
  // Every code is drawn, with what the font met; the sheet is converted and
  // saved next.
  std::function<void(const FontRunStats& stats)> drawing_ends;
};

enum class FontTableOutcome {
  Saved,
  SavedInPlace,      // saved, but over the sheet in place: its folder takes no new file
  MissingCodeTable,  // the code table is not there; nothing was read
  MissingSheet,      // the sheet is not there; nothing was read
  StartPastTable,    // start_id lies past the last code of the table; nothing was written
};

// Throws what the image, font and code-page services throw (an unreadable
// sheet, a failed save, a code page the system cannot convert); the sheet is
// then unchanged.
FontTableOutcome CreateFontTable(const FontTableRequest& request, const FontTableStatus& status);

}  // namespace talvo
