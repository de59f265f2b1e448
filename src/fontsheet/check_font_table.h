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
// The sheet file is read, never written. The cells are measured as -m
// measures them (cell_measure.h); the report's lines are check_report.h's,
// the pages proof_writer.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fontsheet/cell_measure.h"
#include "fontsheet/create_font_table.h"

namespace talvo {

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

// The default prefix: the sheet's name without a ".bmp" ending (any case),
// then "-check"; never fails.
std::string DefaultCheckPrefix(const std::string& sheet_file);

// The sheet's name without a ".bmp" ending (any case), then suffix: the
// prefix of the files a check of that sheet writes beside it. Never fails.
std::string PrefixBesideSheet(const std::string& sheet_file, const std::string& suffix);

// Whether two paths name one file: the same text, or the same file reached by
// a link or another spelling of the path (which needs a file at both). Never
// fails.
bool SameFile(const std::string& a, const std::string& b);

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
