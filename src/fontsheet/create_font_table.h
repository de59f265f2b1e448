// -m: renders a range of a code table with a system font into the cells of a
// BMP font sheet and saves it as 8-bit gray.
//
// The run checks that the code table and the sheet are there, takes the
// sheet's update lock and loads it, reads the table and checks the range,
// opens the font, with Fit=1 measures the range's ink to choose the text
// offset (and with FitSize=1 the part taken; fit_text_offset.h), then draws each code of the range
// on a glyph canvas and scales the canvas's copy rectangle into the code's cell, and saves the
// sheet through a temporary file renamed over it while the lock is still held. What goes wrong is
// returned as an outcome with the facts for its message; the sheet is unchanged by every outcome
// but Saved. A request that only draws (save_sheet false) reads the sheet without the update lock,
// for its size, draws and measures the same glyphs (each cell's pixels in a cell of their own when
// asked) without drawing into the sheet, and saves nothing.
//
// With several threads each draws codes with a font and a glyph canvas of its
// own into the codes' own cells and measures them there; the calling thread
// takes each code's facts in the order of the codes and tells the status, so
// that the sheet, the progress and every fact come out as one thread draws
// them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "image/raster_image.h"
#include "image/stretch.h"

#include "text/font.h"

#include "settings/copy_rect.h"
#include "settings/font_style.h"

#include "fontsheet/cell_measure.h"
#include "fontsheet/code_table.h"
#include "fontsheet/fit_text_offset.h"
#include "fontsheet/shipped_code_tables.h"

namespace talvo {

// The stretch of the copy rectangle of canvas into a cell of cell_size at the
// top-left corner of sheet (a sheet, or an image of one cell); every cell that
// lies wholly inside the sheet moves this one plan. Throws std::bad_alloc when
// its weights cannot be held.
StretchPlanPtr PlanCellStretch(const RasterImage& sheet, const RasterImage& canvas,
                               const CopyRect& rect, uint8_t cell_size);

// The style's font as -m draws with it: 36 points, white. Throws as OpenFont
// does.
FontPtr OpenGlyphFont(const FontStyle& style);

// A glyph canvas of the rectangle's canvas size, black; a size of 0 or less
// gives a canvas without pixels, whose every pixel then reads as black. Throws
// std::bad_alloc when its pixels cannot be held.
void PrepareGlyphCanvas(RasterImage& canvas, const CopyRect& rect);

struct FontTableRequest {
  std::string code_table_file;    // the code table, full path
  std::string sheet_file;         // the BMP font sheet, read and overwritten
  int32_t start_id = 0;           // taken modulo 65536
  int32_t end_id = 0;             // taken modulo 65536
  FontStyle style;                // the font the glyphs are drawn with
  CopyRect copy_rect;             // the glyph canvas and the part of it scaled into a cell
  std::string copy_rect_section;  // the section copy_rect was read from, for what names it
  uint8_t cell_size = 0;          // pixels a side of each square cell
  bool save_sheet = true;         // false: draw in memory only and leave the file as it is
  // Where a file written over in place keeps its old bytes until the new
  // ones are on the disk (SafeWriteFile); empty: nothing is written in place.
  std::string keep_folder;
  // The most threads that draw codes, each with a font and a glyph canvas of
  // its own; 0 or 1: the calling thread alone. Whatever the number, the sheet
  // and what the status is told are the same.
  unsigned threads = 1;
  // Each CellFacts carries its cell's pixels (for a proof of the range).
  bool keep_cell_pixels = false;
};

// A glyph canvas side beyond this is far larger than any glyph of the 36-point
// font (48 pixels an em) could need; such a canvas still works, slowly and with
// much memory, so the caller is told before drawing starts.
constexpr int32_t kLargestUsefulCanvasSide = 4096;

// What the sheet builder knows when drawing begins.
struct FontTableStart {
  const FontInfo* font = nullptr;  // the face that draws the codes
  uint32_t first = 0;              // the code indices drawn, first to last
  uint32_t last = 0;
  uint32_t cells_outside = 0;  // codes whose cell does not lie wholly inside the sheet
  uint32_t blank_cells = 0;    // codes of the range equal to the blank code, left undrawn
  int sheet_width = 0;
  int sheet_height = 0;
  int needed_width = 0;  // the smallest sheet that holds every cell of the range
  int needed_height = 0;
  bool double_byte_codes = false;  // some code of the range has a lead byte
  bool canvas_oversized = false;   // a side of the glyph canvas exceeds kLargestUsefulCanvasSide
  const FitResult* fit = nullptr;  // Fit=1: the offset chosen and where the ink lies; else null
  // The rectangle the cells are drawn with: the section's, with Fit=1 as Fit
  // chose it (the offset, and for FitSize=1 the part taken and the canvas).
  const CopyRect* copy_rect = nullptr;
  const ShippedCodeTable* shipped = nullptr;  // the shipped table the code table is; else null
};

// What the sheet builder tells its caller while it works, always on the
// calling thread, whatever the number of threads drawing; empty members are
// not called.
struct FontTableStatus {
  // The font is open and drawing starts.
  std::function<void(const FontTableStart& start)> drawing_begins;
  // done of total codes of the range are drawn (called once with 0 first).
  std::function<void(uint32_t done, uint32_t total)> codes_drawn;
  // A code other than the blank one is drawn (for cells of at least one
  // pixel), with what its cell met; called in the order of the codes.
  std::function<void(const CellFacts& cell)> cell_drawn;
  // Every code is drawn, with what the font met (counted as one font drawing
  // the codes in order would); the sheet is converted and saved next.
  std::function<void(const FontRunStats& stats)> drawing_ends;
};

enum class FontTableOutcome {
  Saved,
  SavedInPlace,         // saved, but over the sheet in place: its folder takes no new file
  Drawn,                // the range was drawn in memory and, as asked, not saved
  MissingCodeTable,     // the code table is not there; nothing was read
  MissingSheet,         // the sheet is not there; nothing was read
  SheetLocked,          // the sheet could not be opened and locked in time (another run holds it)
  SheetUnreadable,      // the sheet is no BMP that can be loaded
  CodeTableUnreadable,  // the code table is there but cannot be read (reason)
  StartPastTable,       // start_id lies past the last code of the table; nothing was written
  FontUnavailable,      // the style's font cannot be opened (face, font file or code page)
  DrawingFailed,        // the glyph canvas or a cell could not be made (memory)
  SaveFailed,           // the converted sheet could not be saved
};

struct [[nodiscard]] FontTableResult {
  FontTableOutcome outcome = FontTableOutcome::Saved;
  std::string file;       // the file the outcome is about (the sheet or the code table)
  std::string reason;     // what the failing service said, for the failures after the checks
  uint16_t start_id = 0;  // the first code index asked for, modulo 65536
  // SaveFailed: the sheet, written over in place, may be partly written; its
  // old bytes are kept in kept_copy for the next run to put back.
  bool sheet_changed = false;
  std::string kept_copy;
};

// Fit=1: measures the codes first to last with fonts of their own (so the
// drawing font's counts of borrowed and missing characters stay the drawing's),
// on up to request.threads threads whose parts are joined in code order, and
// returns the rectangle to draw with (fit_text_offset.h). Throws what opening
// the font or measuring throws.
FitResult FitToRange(const FontTableRequest& request, const WordCodeTable& table, uint32_t first,
                     uint32_t last);

// Draws the range and saves the sheet (or, when the request only draws, ends
// with Drawn); never throws. Every outcome but Saved and SavedInPlace leaves
// the sheet as it was, unless sheet_changed says otherwise.
FontTableResult CreateFontTable(const FontTableRequest& request, const FontTableStatus& status);

}  // namespace talvo
