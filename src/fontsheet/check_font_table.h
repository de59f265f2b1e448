// -c: draws a range of a code table exactly as -m does, through the same
// CreateFontTable, but in memory only, and says which cells are doubtful: drawn
// from a face other than the chosen one, drawn as a box because no installed
// face has the character, cut (ink on the glyph canvas outside the taken
// rectangle, or on a canvas edge that clipped it), lying wholly or partly
// outside the sheet, or of a code whose two bytes are not one character in the
// font's code page. It writes
//   <prefix>-report.csv   one line per doubtful cell (UTF-8 with a byte order
//                         mark, RFC 4180 quoting, CR LF line ends), naming
//                         the proof page it is on,
//   <prefix>-summary.png  every doubtful cell enlarged with its facts, the
//                         page to look at first, and
//   <prefix>-proof-NNN.png  the range's cells enlarged, labelled and framed
//                         (proof_sheet.h), pages numbered from 001.
// The sheet file is read, never written. The per-cell measure (WatchCell) is
// shared with -m, which counts the same facts for its summary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/raster_image.h"

#include "text/font.h"

#include "settings/copy_rect.h"

#include "fontsheet/create_font_table.h"

namespace talvo {

// The CellDoubt sides (proof_sheet.h) across which the ink of text drawn on
// the canvas is cut: ink on the canvas beyond a side of the taken rectangle,
// or glyph images (glyphs, where DrawText placed them) reaching past the
// canvas's own edge on that side. Never fails.
uint8_t CutSides(const RasterImage& canvas, const CopyRect& rect, const TextBounds& glyphs);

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
  CopyRect rect;              // the run's copy rectangle
  int64_t fallback_seen = 0;  // the font's counts after the previous cell
  int64_t missing_seen = 0;
  CellTally tally;
};

// Takes the range's count of codes and of blank cells, and the rectangle the
// cells are drawn with (as Fit chose it), from the start of a run; never
// fails.
void StartWatch(CellWatch& watch, const FontTableStart& start);

// The CellDoubt bits of a cell just drawn, counted in the watch's tally; never
// fails.
uint8_t WatchCell(CellWatch& watch, const FontTableCell& cell);

enum class FontCheckOutcome {
  Checked,        // drawn; the report and every proof page are written
  NotDrawn,       // the range could not be drawn; drawing says why
  ReportFailed,   // the report could not be written (file, reason)
  ProofFailed,    // a proof page or the summary could not be written (file, reason); later
                  // pages and the summary were not tried
  OutputIsInput,  // a file to write (file) is one the check reads (input); nothing was written
};

struct [[nodiscard]] FontCheckResult {
  FontCheckOutcome outcome = FontCheckOutcome::Checked;
  FontTableResult drawing;  // the draw's own result (Drawn when it drew)
  CellTally tally;
  std::string report_file;               // written when outcome is Checked or ProofFailed
  std::vector<std::string> proof_files;  // the pages written, in order (whatever the outcome)
  std::string summary_file;              // written when outcome is Checked and cells were drawn
  std::string file;                      // the file that could not be written
  std::string reason;                    // and why
  std::string input;                     // OutputIsInput: the input that file is
  // Checked: pages numbered past this check's that an earlier check left,
  // removed as clearly its pages, or left as they may be something else.
  std::vector<std::string> earlier_pages_removed;
  std::vector<std::string> earlier_pages_left;
};

// Writes a file of a check as a new regular file. Whatever has its name goes
// first (an earlier report or page, or a link, which is removed itself and
// never followed), so that nothing is written through a link or over a file
// the name led to. False with the reason.
bool WriteNewCheckFile(const std::string& path, const uint8_t* data, size_t size,
                       std::string& reason);

// A text field of the report: RFC 4180 quoting (a field with a comma, a
// double quote or a line break is quoted, its double quotes doubled), and a
// field a spreadsheet would take for a formula (one that starts with = + - @,
// a tab or a carriage return) quoted with a single quote in front, so that it
// shows as the text it is. Never fails.
std::string ReportField(const std::string& text);

// The default prefix: the sheet's name without a ".bmp" ending (any case),
// then "-check"; never fails.
std::string DefaultCheckPrefix(const std::string& sheet_file);

// Draws the range (request.save_sheet is ignored: nothing is saved over the
// sheet), then writes the report and the proof pages under prefix, each as a
// new file (what had its name, a link included, is removed, never followed),
// and removes the pages past them that an earlier, longer check left; never
// throws. A file to write that is the sheet, the code table or the font file
// (by name, or as the same file by another path) writes nothing. status is
// told what CreateFontTable tells.
FontCheckResult CheckFontTable(const FontTableRequest& request, const std::string& prefix,
                               const FontTableStatus& status);

}  // namespace talvo
