#include "fontsheet/check_font_table.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <utility>

#include "base/ascii.h"
#include "base/utf8.h"

#include "os/file_io.h"
#include "os/path_rules.h"

#include "image/png_codec.h"
#include "image/stretch.h"

#include "text/code_page.h"

#include "fontsheet/proof_sheet.h"

namespace talvo {

namespace {

bool IsInk(const uint8_t* pixel) {
  return std::max({pixel[0], pixel[1], pixel[2]}) >= kInkThreshold;
}

// A cell's report line, kept for the doubtful cells only.
struct DoubtfulCell {
  uint32_t index = 0;
  uint16_t code = 0;
  std::vector<uint32_t> characters;
  std::string face;
  uint8_t doubts = 0;
  std::string page;  // the proof page's file name
};

// The proof pages, each written once its last row is drawn.
struct ProofWriter {
  bool active = false;  // false for an empty range or cells of no pixels
  ProofLayout layout;
  std::string prefix;
  uint32_t next_page = 0;  // the page being filled
  bool page_open = false;
  RasterImage page;
  RasterImage cell;     // one cell as the sheet gets it
  StretchPlanPtr plan;  // the copy rectangle into cell, made with the first cell
  ProofFacts facts;     // the title's facts; faces are those of the page being filled
  std::vector<std::string> page_faces;   // the faces that drew the cells of that page
  std::vector<std::string> range_faces;  // those of every page
  std::vector<SummaryCell> summary;      // the doubtful cells the summary shows
  std::vector<std::string> files;
  std::string failed_file;
  std::string reason;
};

// Writes a file of the check as a new regular file. Whatever has its name goes
// first (an earlier report or page, or a link, which is removed itself and
// never followed), so that nothing is written through a link or over a file
// the name led to. False with the reason.
bool WriteNewFile(const std::string& path, const uint8_t* data, size_t size, std::string& reason) {
  if (!RemoveEntryDurably(path, reason)) return false;
  const NewFileResult created = CreateFileDurably(path, data, size, NewFileAccess::AsMaskAllows);
  if (created.outcome == NewFileOutcome::Created) return true;
  reason = created.reason;
  return false;
}

// A file the check reads, by its name and, where the system says, by what
// names it whatever path leads to it.
struct InputFile {
  std::string path;
  bool identified = false;
  FileIdentity identity;
};

bool IdentityAt(const std::string& path, FileIdentity& identity) {
  LockedFile file;
  return OpenLocked(path, LockMode::Shared, file) && IdentityOf(file, identity);
}

std::vector<InputFile> InputFiles(const FontTableRequest& request) {
  std::vector<InputFile> inputs;
  for (const std::string* path :
       {&request.sheet_file, &request.code_table_file, &request.style.font_file}) {
    if (path->empty()) continue;
    InputFile input;
    input.path = *path;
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
    if (input.path == path || (identified && input.identified && input.identity == identity))
      return &input;
  }
  return nullptr;
}

std::string PageName(const std::string& prefix, uint32_t page) {
  char number[16];
  snprintf(number, sizeof number, "%03u", static_cast<unsigned>(page + 1));
  return prefix + "-proof-" + number + ".png";
}

// A file of the check by its name alone, as the report and the summary, which
// lie beside it, name it.
std::string NameInFolder(const std::string& path) { return path.substr(FolderPartLength(path)); }

void AddFace(std::vector<std::string>& faces, const std::string& face) {
  if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
}

std::string FaceList(const std::vector<std::string>& faces) {
  std::string text;
  for (const std::string& face : faces) text += (text.empty() ? "" : ", ") + face;
  return text.empty() ? "none" : text;
}

std::string StyleText(const FontStyle& style) {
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

// Opens the page being filled when it is not open yet; false after a failure,
// or when memory for the page runs out (which ends the proof).
bool OpenPage(ProofWriter& proof) {
  if (!proof.failed_file.empty()) return false;
  if (!proof.page_open) {
    try {
      proof.page = NewProofPage(proof.layout, proof.next_page);
    } catch (const std::exception& e) {
      proof.failed_file = PageName(proof.prefix, proof.next_page);
      proof.reason = e.what();
      return false;
    }
    proof.page_open = true;
  }
  return true;
}

// Writes every page before `page`; a page that cannot be written ends the
// proof with its reason.
void FinishPagesBefore(ProofWriter& proof, uint32_t page) {
  while (proof.next_page < page && proof.failed_file.empty()) {
    const std::string name = PageName(proof.prefix, proof.next_page);
    if (!OpenPage(proof)) break;
    try {
      proof.facts.faces = FaceList(proof.page_faces);
      PutProofTitle(proof.page, proof.layout, proof.next_page, proof.facts);
      proof.page_faces.clear();
      const std::vector<uint8_t> bytes = EncodePng(std::move(proof.page));
      std::string reason;
      if (WriteNewFile(name, bytes.data(), bytes.size(), reason)) {
        proof.files.push_back(name);
      } else {
        proof.failed_file = name;
        proof.reason = reason;
      }
    } catch (const std::exception& e) {
      proof.failed_file = name;
      proof.reason = e.what();
    }
    proof.page = RasterImage();
    proof.page_open = false;
    ++proof.next_page;
  }
}

// Puts the cell on its page, and, when line has doubts, in the summary with
// line's characters and page.
void PutCell(ProofWriter& proof, const FontTableCell& cell, const CopyRect& rect,
             const DoubtfulCell& line, const std::string& face) {
  if (!proof.active) return;
  FinishPagesBefore(proof, ProofCellOrigin(proof.layout, cell.index).page);
  if (!OpenPage(proof)) return;
  // The copy rectangle scaled into a cell as the sheet would get it, whether
  // or not that cell lies inside the sheet.
  const int side = proof.layout.cell_size;
  const RasterImage& canvas = *cell.canvas;
  if (!proof.plan) {
    try {
      proof.plan = PlanCellStretch(proof.cell, canvas, rect, static_cast<uint8_t>(side));
    } catch (const std::bad_alloc&) {
      // The stretch made anew for each cell below.
    }
  }
  const StretchResult drawn = proof.plan && PlanFitsAt(*proof.plan, proof.cell, 0, 0)
                                  ? ApplyStretch(*proof.plan, proof.cell, 0, 0, canvas)
                                  : HalftoneStretch(proof.cell, 0, 0, side, side, canvas, rect.left,
                                                    rect.top, rect.width, rect.height);
  // A blank cell would pass for a code without a glyph: the proof ends here,
  // as it does when memory for a page runs out.
  if (drawn.outcome != StretchOutcome::Done) {
    proof.failed_file = PageName(proof.prefix, proof.next_page);
    proof.reason = "out of memory while scaling cell " + std::to_string(cell.index);
    return;
  }
  PutProofCell(proof.page, proof.layout, cell.index, cell.code, proof.cell, line.doubts);
  AddFace(proof.page_faces, face);
  AddFace(proof.range_faces, face);
  if (line.doubts == 0 || proof.summary.size() >= SummaryCapacity(proof.layout)) return;
  SummaryCell shown;
  shown.index = cell.index;
  shown.code = cell.code;
  shown.doubts = line.doubts;
  shown.page = line.page;
  shown.characters = line.characters;
  for (int y = 0; y < side; ++y) {
    const uint8_t* row = proof.cell.ScanLine(y);
    shown.pixels.insert(shown.pixels.end(), row, row + 3 * side);
  }
  proof.summary.push_back(std::move(shown));
}

// Writes the summary page; false with the failure in proof.
bool WriteSummary(ProofWriter& proof, const std::string& name, uint32_t doubtful,
                  const std::string& report_file) {
  try {
    proof.facts.faces = FaceList(proof.range_faces);
    const std::vector<uint8_t> bytes = EncodePng(NewSummaryPage(
        proof.layout, proof.facts, proof.summary, doubtful, NameInFolder(report_file)));
    std::string reason;
    if (WriteNewFile(name, bytes.data(), bytes.size(), reason)) return true;
    proof.failed_file = name;
    proof.reason = reason;
  } catch (const std::exception& e) {
    proof.failed_file = name;
    proof.reason = e.what();
  }
  return false;
}

// Control characters are left out of the character column; U+XXXX names them.
std::string PrintableText(const std::vector<uint32_t>& characters) {
  std::string text;
  for (uint32_t cp : characters) {
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
    const bool encodable = cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!control && encodable) AppendUtf8(text, cp);
  }
  return text;
}

std::string CodePointNames(const std::vector<uint32_t>& characters) {
  std::string text;
  for (uint32_t cp : characters) {
    char name[16];
    snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    text += (text.empty() ? "" : " ") + std::string(name);
  }
  return text;
}

// Pages from page on (counted from 0) that an earlier, longer check left:
// those that are clearly such pages are removed, the others named in left.
void ClearEarlierPages(const std::string& prefix, uint32_t page,
                       const std::vector<InputFile>& inputs, std::vector<std::string>& removed,
                       std::vector<std::string>& left) {
  for (; page < kMaxProofPages; ++page) {
    const std::string name = PageName(prefix, page);
    std::vector<uint8_t> bytes;
    const EntryReadResult read = ReadRegularEntry(name, kMaxProofFileBytes, bytes);
    if (read.outcome == EntryReadOutcome::Missing) return;
    std::string reason;
    if (read.outcome == EntryReadOutcome::Read && IsProofPageFile(bytes) &&
        InputAt(inputs, name) == nullptr && RemoveEntryDurably(name, reason)) {
      removed.push_back(name);
    } else {
      left.push_back(name);
    }
  }
}

std::string ReportText(const std::vector<DoubtfulCell>& cells) {
  std::string text =
      "\xEF\xBB\xBF"
      "index,code,character,unicode,face,problem,page\r\n";
  for (const DoubtfulCell& cell : cells) {
    // 0x in front: a spreadsheet takes a code such as 81E3 for a number.
    char code[8];
    snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(cell.code));
    text += std::to_string(cell.index) + "," + code + "," +
            ReportField(PrintableText(cell.characters)) + "," + CodePointNames(cell.characters) +
            "," + ReportField(cell.face) + "," + DoubtWords(cell.doubts) + "," +
            ReportField(cell.page) + "\r\n";
  }
  return text;
}

}  // namespace

std::string ReportField(const std::string& text) {
  // What a spreadsheet would run as a formula (or, after a tab or carriage
  // return, might) is made plain text by a single quote in front.
  const bool formula = !text.empty() && std::string("=+-@\t\r").find(text[0]) != std::string::npos;
  if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = formula ? "\"'" : "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

uint8_t CutSides(const RasterImage& canvas, const CopyRect& rect, const TextBounds& glyphs) {
  const int width = canvas.Width();
  const int height = canvas.Height();
  if (glyphs.empty) return 0;
  uint8_t sides = 0;
  // Ink the canvas's own edges cut off.
  if (glyphs.left < 0) sides |= kDoubtCutLeft;
  if (glyphs.right > width) sides |= kDoubtCutRight;
  if (glyphs.top < 0) sides |= kDoubtCutTop;
  if (glyphs.bottom > height) sides |= kDoubtCutBottom;
  if (width <= 0 || height <= 0 || canvas.BitsPerPixel() != 24) return sides;
  // Ink outside the taken rectangle, whichever way its extents point.
  const int64_t left = std::min<int64_t>(rect.left, int64_t{rect.left} + rect.width);
  const int64_t right = std::max<int64_t>(rect.left, int64_t{rect.left} + rect.width);
  const int64_t top = std::min<int64_t>(rect.top, int64_t{rect.top} + rect.height);
  const int64_t bottom = std::max<int64_t>(rect.top, int64_t{rect.top} + rect.height);
  // Only the pixels outside the rectangle are looked at: rows above and below
  // it whole, the others left and right of it.
  const int inner_left = static_cast<int>(std::clamp<int64_t>(left, 0, width));
  const int inner_right = static_cast<int>(std::clamp<int64_t>(right, inner_left, width));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = canvas.ScanLine(y);
    const bool beside = y >= top && y < bottom;
    for (int x = 0; x < width; ++x) {
      if (beside && x == inner_left) x = inner_right;
      if (x >= width) break;
      if (!IsInk(row + 3 * x)) continue;
      if (x < left) sides |= kDoubtCutLeft;
      if (x >= right) sides |= kDoubtCutRight;
      if (y < top) sides |= kDoubtCutTop;
      if (y >= bottom) sides |= kDoubtCutBottom;
    }
  }
  return sides;
}

void StartWatch(CellWatch& watch, const FontTableStart& start) {
  watch.tally.codes = start.first <= start.last ? start.last - start.first + 1 : 0;
  watch.tally.blank = start.blank_cells;
  watch.rect = *start.copy_rect;  // as Fit chose it
}

uint8_t WatchCell(CellWatch& watch, const FontTableCell& cell) {
  const FontRunStats& stats = GetFontRunStats(*cell.font);
  uint8_t doubts = CutSides(*cell.canvas, watch.rect, LastTextBounds(*cell.font));
  if (stats.missing_characters > watch.missing_seen) doubts |= kDoubtMissing;
  if (stats.fallback_characters > watch.fallback_seen) doubts |= kDoubtFallback;
  watch.missing_seen = stats.missing_characters;
  watch.fallback_seen = stats.fallback_characters;
  if (!cell.inside) doubts |= kDoubtOutside;
  if (!IsOneCharacter(*cell.font, *cell.bytes)) doubts |= kDoubtNotOneCharacter;
  CellTally& tally = watch.tally;
  if (cell.inside) {
    ++tally.drawn;
  } else {
    ++tally.outside;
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

std::string DefaultCheckPrefix(const std::string& sheet_file) {
  std::string base = sheet_file;
  const size_t n = base.size();
  if (n >= 4 && base[n - 4] == '.' && AsciiLower(base[n - 3]) == 'b' &&
      AsciiLower(base[n - 2]) == 'm' && AsciiLower(base[n - 1]) == 'p') {
    base.resize(n - 4);
  }
  return base + "-check";
}

FontCheckResult CheckFontTable(const FontTableRequest& request, const std::string& prefix,
                               const FontTableStatus& status) {
  FontTableRequest draw_only = request;
  draw_only.save_sheet = false;
  CellWatch watch;
  watch.rect = request.copy_rect;
  std::vector<DoubtfulCell> doubtful;
  ProofWriter proof;
  proof.prefix = prefix;
  std::string chosen_family;
  const std::vector<InputFile> inputs = InputFiles(request);
  const std::string report_file = prefix + "-report.csv";
  const std::string summary_file = prefix + "-summary.png";
  std::string clashing_file;  // a file to write that is an input
  std::string clashing_input;
  FontTableStatus watched = status;
  watched.drawing_begins = [&](const FontTableStart& start) {
    StartWatch(watch, start);
    chosen_family = start.font->family;
    if (request.cell_size > 0 && start.first <= start.last) {
      proof.active = true;
      proof.layout = PlanProof(request.cell_size, start.first, start.last);
      proof.facts.code_table = NameInFolder(request.code_table_file);
      proof.facts.style = StyleText(request.style);
      const CopyRect& rect = watch.rect;  // the one drawn with, as FitSize may size it
      proof.facts.rectangle =
          start.fit != nullptr
              ? RectangleText(request.copy_rect_section, rect, start.fit->text_x, start.fit->text_y)
              : RectangleText(request.copy_rect_section, rect, rect.text_x, rect.text_y);
      proof.cell.SetPixelFormat(PixelFormat::pf24bit);
      proof.cell.SetWidth(request.cell_size);
      proof.cell.SetHeight(request.cell_size);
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
  watched.cell_drawn = [&](const FontTableCell& cell) {
    const uint8_t doubts = WatchCell(watch, cell);
    const std::string face =
        (doubts & kDoubtFallback) != 0 ? LastLendingFamily(*cell.font) : chosen_family;
    DoubtfulCell line;
    if (doubts != 0) {
      line.index = cell.index;
      line.code = cell.code;
      line.characters = CharactersOf(*cell.font, *cell.bytes);
      line.face = face;
      line.doubts = doubts;
      if (proof.active)
        line.page = NameInFolder(PageName(prefix, ProofCellOrigin(proof.layout, cell.index).page));
    }
    PutCell(proof, cell, watch.rect, line, face);
    if (doubts != 0) doubtful.push_back(std::move(line));
    if (status.cell_drawn) status.cell_drawn(cell);
  };
  FontCheckResult result;
  result.drawing = CreateFontTable(draw_only, watched);
  result.tally = watch.tally;
  if (result.drawing.outcome != FontTableOutcome::Drawn) {
    result.outcome = FontCheckOutcome::NotDrawn;
    return result;
  }
  if (!clashing_file.empty()) {
    result.outcome = FontCheckOutcome::OutputIsInput;
    result.file = clashing_file;
    result.input = clashing_input;
    return result;
  }
  if (proof.active) {
    FinishPagesBefore(proof, proof.layout.pages);
    if (proof.failed_file.empty() &&
        WriteSummary(proof, summary_file, static_cast<uint32_t>(doubtful.size()), report_file))
      result.summary_file = summary_file;
  }
  result.proof_files = proof.files;
  const std::string report = ReportText(doubtful);
  std::string reason;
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
  ClearEarlierPages(prefix, static_cast<uint32_t>(proof.files.size()), inputs,
                    result.earlier_pages_removed, result.earlier_pages_left);
  return result;
}

bool WriteNewCheckFile(const std::string& path, const uint8_t* data, size_t size,
                       std::string& reason) {
  return WriteNewFile(path, data, size, reason);
}

}  // namespace talvo
