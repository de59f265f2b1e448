/*
 * Draws a code table's range in memory through the same CreateFontTable used for a sheet, and
 * marks the doubtful cells. It writes those cells to a CSV report and, when cells have a size, to
 * enlarged proof pages and a summary picture. CheckFontTable wraps the caller's status callbacks.
 * drawing_begins starts the watch and the proof, and stops the proof if any output path is an
 * input file. cell_drawn grades each cell, places it on its page and keeps report lines. After the
 * draw, the pages, the summary and then the report are written, and later pages an earlier check
 * left are cleared. Two paths count as one file when their text is equal or they reach the same
 * file.
 */
#include "fontsheet/check_font_table.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <utility>

#include "base/ascii.h"

#include "os/file_io.h"

#include "text/code_page.h"

#include "fontsheet/check_report.h"
#include "fontsheet/proof_sheet.h"
#include "fontsheet/proof_writer.h"

namespace talvo {

namespace {

// A file the check reads, by its name and, where the system says, by what
// names it whatever path leads to it.
struct InputFile {
  std::string path;
  bool identified = false;
  FileIdentity identity;
};

// What names the file path leads to; false when nothing does.
bool IdentityAt(const std::string& path, FileIdentity& identity) {
  LockedFile file;
  return OpenLocked(path, LockMode::Shared, file) && IdentityOf(file, identity);
}

// Collects the sheet, code table and font file paths that are not empty. Each gets its identity
// once, before any output is written, so later clash checks compare against these files.
std::vector<InputFile> InputFiles(const FontTableRequest& request) {
  std::vector<InputFile> inputs;
  for (const std::string* path :
       {&request.sheet_file, &request.code_table_file, &request.style.font_file}) {
    if (path->empty()) continue;
    InputFile input;
    input.path = *path;
    // A path with no file that can be opened is still kept, unidentified, so an output with
    // exactly the same text still matches it.
    input.identified = IdentityAt(*path, input.identity);
    inputs.push_back(input);
  }
  return inputs;
}

// The input that path names (the same text, or the same file reached by a
// link or another spelling of the path); null for none.
const InputFile* InputAt(const std::vector<InputFile>& inputs, const std::string& path) {
  FileIdentity identity;
  const bool identified = IdentityAt(path, identity);
  for (const InputFile& input : inputs) {
    // Equal text alone is enough; identity is compared only when both sides resolve to a file, so
    // an output not yet on disk never matches by identity.
    if (input.path == path || (identified && input.identified && input.identity == identity))
      return &input;
  }
  return nullptr;
}

std::string StyleText(const FontStyle& style) {
  // A font file wins over the face name. For example, section "Text", file "a.ttf" and bold give
  // "Text: file a.ttf, Bold, Charset " followed by the number and its name.
  const std::string face = style.font_file.empty() ? style.face_name : "file " + style.font_file;
  return style.section + ": " + face + ", " + (style.bold ? "Bold" : "Normal") + ", Charset " +
         std::to_string(style.charset) + " (" + CharsetName(style.charset) + ")";
}

// The rectangle and the offset the text was drawn at (Fit's where it chose).
std::string RectangleText(const std::string& section, const CopyRect& rect, int32_t text_x,
                          int32_t text_y) {
  auto n = [](int32_t v) { return std::to_string(v); };
  return section + ": sw " + n(rect.canvas_width) + " sh " + n(rect.canvas_height) + " sx " +
         n(text_x) + " sy " + n(text_y) + (rect.fit ? " (Fit)" : "") + " SL " + n(rect.left) +
         " ST " + n(rect.top) + " SR " + n(rect.width) + " SB " + n(rect.height);
}

// Pages from page on (counted from 0) that an earlier, longer check left:
// those that are clearly such pages are removed, the others named in left.
void ClearEarlierPages(const std::string& prefix, uint32_t page,
                       const std::vector<InputFile>& inputs, std::vector<std::string>& removed,
                       std::vector<std::string>& left) {
  // The scan stops at the first page number with no entry, so any pages past a gap are left alone.
  for (; page < kMaxProofPages; ++page) {
    const std::string name = PageName(prefix, page);
    std::vector<uint8_t> bytes;
    const EntryReadResult read = ReadRegularEntry(name, kMaxProofFileBytes, bytes);
    if (read.outcome == EntryReadOutcome::Missing) return;
    std::string reason;
    // A page is removed only if it reads as a regular entry, holds proof-page bytes, is no input
    // and its removal succeeds; in every other case, unreadable entries included, its name goes to
    // left.
    if (read.outcome == EntryReadOutcome::Read && IsProofPageFile(bytes) &&
        InputAt(inputs, name) == nullptr && RemoveEntryDurably(name, reason)) {
      removed.push_back(name);
    } else {
      left.push_back(name);
    }
  }
}

}  // namespace

std::string PrefixBesideSheet(const std::string& sheet_file, const std::string& suffix) {
  std::string base = sheet_file;
  const size_t n = base.size();
  // Strips a ".bmp" ending in any case: "Sheet.BMP" with "-check" gives "Sheet-check", while
  // "sheet.png" keeps its ending and gives "sheet.png-check".
  if (n >= 4 && base[n - 4] == '.' && AsciiLower(base[n - 3]) == 'b' &&
      AsciiLower(base[n - 2]) == 'm' && AsciiLower(base[n - 1]) == 'p') {
    base.resize(n - 4);
  }
  return base + suffix;
}

bool SameFile(const std::string& a, const std::string& b) {
  // Equal text counts as one file even when no file exists; otherwise both paths must resolve to
  // the same identity.
  if (a == b) return true;
  FileIdentity x, y;
  return IdentityAt(a, x) && IdentityAt(b, y) && x == y;
}

std::string DefaultCheckPrefix(const std::string& sheet_file) {
  return PrefixBesideSheet(sheet_file, "-check");
}

FontCheckResult CheckFontTable(const FontTableRequest& request, const std::string& prefix,
                               const FontTableStatus& status) {
  // Saving is turned off, so the draw never writes over the sheet on disk.
  FontTableRequest draw_only = request;
  draw_only.save_sheet = false;
  draw_only.keep_cell_pixels = true;
  CellWatch watch;
  // This is only the starting rectangle; StartWatch may resize it, and the proof facts read it
  // back from watch.rect.
  watch.rect = request.copy_rect;
  std::vector<ReportLine> doubtful;
  ProofWriter proof;
  std::string chosen_family;
  const std::vector<InputFile> inputs = InputFiles(request);
  const std::string report_file = prefix + "-report.csv";
  const std::string summary_file = prefix + "-summary.png";
  std::string clashing_file;  // a file to write that is an input
  std::string clashing_input;
  FontTableStatus watched = status;
  // Both callbacks capture locals by reference; they run only inside CreateFontTable, while these
  // locals still exist.
  watched.drawing_begins = [&](const FontTableStart& start) {
    StartWatch(watch, start);
    chosen_family = start.font->family;
    // A proof is planned only for a positive cell size and a non-empty range; otherwise proof
    // stays inactive and only the report and summary are clash-checked.
    if (request.cell_size > 0 && start.first <= start.last) {
      ProofFacts facts;
      facts.code_table = NameInFolder(request.code_table_file);
      facts.style = StyleText(request.style);
      const CopyRect& rect = watch.rect;  // the one drawn with, as FitSize may size it
      // With Fit, the offset recorded is the one Fit chose for this draw, not the offset written
      // in the rectangle.
      facts.rectangle =
          start.fit != nullptr
              ? RectangleText(request.copy_rect_section, rect, start.fit->text_x, start.fit->text_y)
              : RectangleText(request.copy_rect_section, rect, rect.text_x, rect.text_y);
      StartProof(proof, PlanProof(request.cell_size, start.first, start.last), prefix, facts);
    }
    // No file to write may be one the check reads: none is written then.
    std::vector<std::string> outputs{report_file, summary_file};
    for (uint32_t page = 0; proof.active && page < proof.layout.pages; ++page)
      outputs.push_back(PageName(prefix, page));
    for (const std::string& output : outputs) {
      const InputFile* input = InputAt(inputs, output);
      if (input == nullptr) continue;
      clashing_file = output;
      clashing_input = input->path;
      proof.active = false;
      break;
    }
    if (status.drawing_begins) status.drawing_begins(start);
  };
  watched.cell_drawn = [&](const CellFacts& cell) {
    const uint8_t doubts = WatchCell(watch, cell);
    // A fallback cell names the face that lent its glyph; every other cell names the chosen
    // family.
    const std::string face = (doubts & kDoubtFallback) != 0 ? LentBy(cell) : chosen_family;
    std::string page;
    // The page is looked up only for doubtful cells while a proof is active; otherwise the report
    // line's page field stays empty.
    if (doubts != 0 && proof.active)
      page = NameInFolder(PageName(prefix, ProofCellOrigin(proof.layout, cell.index).page));
    PutCell(proof, cell, doubts, page, face);
    if (doubts != 0)
      doubtful.push_back(ReportLine{cell.index, cell.code, cell.characters, face, doubts, page});
    if (status.cell_drawn) status.cell_drawn(cell);
  };
  FontCheckResult result;
  result.drawing = CreateFontTable(draw_only, watched);
  result.tally = watch.tally;
  // A failed draw is reported ahead of a clash.
  if (result.drawing.outcome != FontTableOutcome::Drawn) {
    result.outcome = FontCheckOutcome::NotDrawn;
    return result;
  }
  // On a clash, the proof is already off and the report is not written either, so nothing at all
  // is written.
  if (!clashing_file.empty()) {
    result.outcome = FontCheckOutcome::OutputIsInput;
    result.file = clashing_file;
    result.input = clashing_input;
    return result;
  }
  // The summary is attempted only when every page was written.
  if (proof.active) {
    FinishPages(proof);
    if (proof.failed_file.empty() &&
        WriteSummary(proof, summary_file, static_cast<uint32_t>(doubtful.size()), report_file))
      result.summary_file = summary_file;
  }
  result.proof_files = proof.files;
  const std::string report = ReportText(doubtful);
  std::string reason;
  // The report is written even after a page failed, so ProofFailed still comes with a report file.
  if (!WriteNewFile(report_file, reinterpret_cast<const uint8_t*>(report.data()), report.size(),
                    reason)) {
    result.outcome = FontCheckOutcome::ReportFailed;
    result.file = report_file;
    result.reason = reason;
    return result;
  }
  result.report_file = report_file;
  if (!proof.failed_file.empty()) {
    result.outcome = FontCheckOutcome::ProofFailed;
    result.file = proof.failed_file;
    result.reason = proof.reason;
    return result;
  }
  // Clearing starts at the number of pages written. For example, three pages (0 to 2) start the
  // scan at page 3; with no proof, the scan starts at page 0.
  ClearEarlierPages(prefix, static_cast<uint32_t>(proof.files.size()), inputs,
                    result.earlier_pages_removed, result.earlier_pages_left);
  return result;
}

}  // namespace talvo
