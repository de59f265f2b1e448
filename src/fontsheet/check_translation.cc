/*
 * Reads a translation, one text file or every file below a folder, and tells for each distinct
 * character whether the game can show it. It checks whether the style's code page has a code for
 * it and the code table a cell for that code. It also checks that the cell lies on the sheet and
 * holds ink and, when the face opens, whether drawing the code alone falls back, shows a box or is
 * cut. ReadTextFile streams characters into PutCharacter and line ends into EndLine, which update
 * one Checker; each character is graded once, at its first use, and later uses are only counted.
 * Once every input is read and none clashes with an output, a CSV report grouped by problem and a
 * picture of chosen lines are written, in that order.
 */
#include "fontsheet/check_translation.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <tuple>

#include "base/ascii.h"
#include "base/utf8.h"

#include "os/file_io.h"
#include "os/path_rules.h"

#include "image/png_codec.h"
#include "image/raster_image.h"

#include "text/code_page.h"
#include "text/font.h"
#include "text/text_out.h"

#include "fontsheet/cell_measure.h"
#include "fontsheet/check_font_table.h"
#include "fontsheet/check_report.h"
#include "fontsheet/code_table.h"
#include "fontsheet/create_font_table.h"
#include "fontsheet/fit_text_offset.h"
#include "fontsheet/proof_sheet.h"
#include "fontsheet/proof_writer.h"
#include "fontsheet/sheet_layout.h"
#include "fontsheet/translation_proof.h"

namespace talvo {

// The order of this table is the report's order: ReportText writes every use with the first kind's
// bit, then the next kind's. Each entry pairs a bit with its report word, its colour and its
// description.
const TranslationProblemKind kTranslationProblems[kTranslationProblemCount] = {
    {kNotInCodePage, "not-in-code-page", Rgb{200, 0, 200},
     "the style's code page has no code for the character"},
    {kNotInTable, "not-in-table", Rgb{255, 110, 0},
     "the code table lacks the character's code: the game has no cell for it"},
    {kOutsideSheet, "outside", Rgb{0, 200, 80}, "its cell lies wholly or partly outside the sheet"},
    {kEmptyCell, "empty-cell", Rgb{0, 210, 210}, "its cell holds no ink, though it is no space"},
    {kFaceFallback, "fallback", Rgb{0, 128, 255}, "drawn with a face other than the style's"},
    {kFaceMissing, "missing", Rgb{230, 0, 0}, "no installed face has it: drawn as a box"},
    {kFaceCut, "cut", Rgb{255, 190, 0}, "ink cut off at an edge of the part taken or the canvas"},
    {kSingleByte, "single-byte", Rgb{150, 150, 150},
     "its code is one byte, which no double-byte table holds (not counted as a failure)"},
};

namespace {

// There is one slot for each value from 0 to kMaxCodePoint, so slot is indexed directly by the
// character's value.
constexpr uint32_t kCharacterSlots = kMaxCodePoint + 1;

// Spaces and characters drawn as nothing: their cells are rightly empty.
bool IsBlankCharacter(uint32_t c) {
  // Classify returns early for these before the ink test, so their empty cells raise no problem
  // and their face is not drawn.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200D) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

// Scans the cell's square in the 24-bit sheet, three bytes per pixel, and finds ink when any
// channel byte reaches kInkThreshold. Classify makes sure the square lies inside the sheet before
// calling.
bool CellHasInk(const RasterImage& sheet, CellPoint cell, int side) {
  for (int y = cell.y; y < cell.y + side; ++y) {
    const uint8_t* row = sheet.ScanLine(y) + 3 * static_cast<size_t>(cell.x);
    for (int x = 0; x < 3 * side; ++x)
      if (row[x] >= kInkThreshold) return true;
  }
  return false;
}

// The style's face, drawing a character's code as -m draws it.
struct FaceCheck {
  FontPtr font;
  RasterImage canvas;
  CellWatch watch;
};

// Everything one check keeps while the text streams by.
struct Checker {
  const TranslationRequest* request = nullptr;
  CodePageTable code_page;
  // When a code appears in the table more than once, its lowest index is kept, because of how the
  // table is filled in CheckTranslation.
  std::vector<int32_t> index_of_code;  // 65536: the cell of each code, or -1
  RasterImage sheet;                   // 24-bit
  std::unique_ptr<FaceCheck> face;
  // Storing place plus one leaves 0 free to mean a character not yet seen.
  std::vector<uint32_t> slot;  // per character: 1 + its place in uses, or 0
  std::vector<CharacterUse> uses;
  // The place being read.
  uint32_t file = 0;
  uint64_t line = 1;
  uint64_t column = 0;
  uint64_t characters = 0;
  uint64_t lines = 0;
  ProofLine current;
  bool current_bad = false;
  // The lines the picture shows, in text order: those with a character the
  // game cannot show first, up to the limit, the first others in the room left.
  std::vector<ProofLine> shown;
  std::vector<bool> shown_bad;
  // This counts bad lines that were dropped from shown as well.
  uint32_t bad_lines = 0;  // every line with a character the game cannot show
};

// Keeps the line for the picture when there is room, or, for a bad line,
// room made by dropping the last clean one.
void KeepLine(Checker& checker, const ProofLine& line, bool bad) {
  if (bad) ++checker.bad_lines;
  // Once the list is full, a clean line is never added, and a bad line replaces the last clean
  // line kept, so text order holds. For example, with a limit of 3 and [clean A, bad B, clean C],
  // a bad D removes C, giving [A, B, D]. If every kept line is bad, the new one is dropped but
  // still counted.
  if (checker.shown.size() >= kMaxProofLines) {
    if (!bad) return;
    size_t clean = checker.shown.size();
    while (clean > 0 && checker.shown_bad[clean - 1]) --clean;
    if (clean == 0) return;
    checker.shown.erase(checker.shown.begin() + static_cast<std::ptrdiff_t>(clean - 1));
    checker.shown_bad.erase(checker.shown_bad.begin() + static_cast<std::ptrdiff_t>(clean - 1));
  }
  checker.shown.push_back(line);
  checker.shown_bad.push_back(bad);
}

uint8_t FaceProblems(FaceCheck& face, uint32_t index, uint16_t code) {
  // The code is drawn as two bytes, high byte first; Classify calls this only for codes of 0x100
  // or more. For example, 0x81E3 gives the bytes 0x81 then 0xE3.
  const std::string bytes{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  const CopyRect& rect = face.watch.rect;
  // The canvas is reused for every character, so it is cleared before each draw.
  face.canvas.FillRect(0, 0, rect.canvas_width, rect.canvas_height);
  TextOut(face.canvas, *face.font, rect.text_x, rect.text_y, bytes);
  CellFacts cell = MeasureCell(face.canvas, rect, *face.font, bytes);
  cell.index = index;
  cell.code = code;
  // Only the fallback, missing and cut doubts map to translation problems; any other doubt bit is
  // dropped.
  const uint8_t doubts = WatchCell(face.watch, cell);
  uint8_t problems = 0;
  if ((doubts & kDoubtFallback) != 0) problems |= kFaceFallback;
  if ((doubts & kDoubtMissing) != 0) problems |= kFaceMissing;
  if ((doubts & kDoubtCut) != 0) problems |= kFaceCut;
  return problems;
}

// The checks run in order, and the first that fails sets the only problem and ends the checks.
// Only the face checks can set several bits at once, such as fallback together with cut.
void Classify(Checker& checker, CharacterUse& use) {
  const uint8_t cell_size = checker.request->cell_size;
  if (!CodeOfCharacter(checker.code_page, use.character, use.code)) {
    use.problems = kNotInCodePage;
    return;
  }
  use.has_code = true;
  if (use.code < 0x100) {
    use.problems = kSingleByte;
    return;
  }
  // use.code is 16 bits, so it always indexes the 65536 entries of index_of_code.
  const int32_t index = checker.index_of_code[use.code];
  if (index < 0) {
    use.problems = kNotInTable;
    return;
  }
  use.in_table = true;
  use.index = static_cast<uint32_t>(index);
  const CellPoint cell = CellOrigin(static_cast<uint16_t>(index), cell_size);
  // A cell whose square runs past the right or bottom edge of the sheet is outside, even when it
  // is only partly so.
  if (cell.x + cell_size > checker.sheet.Width() || cell.y + cell_size > checker.sheet.Height()) {
    use.problems = kOutsideSheet;
    return;
  }
  if (IsBlankCharacter(use.character)) return;
  if (!CellHasInk(checker.sheet, cell, cell_size)) {
    use.problems = kEmptyCell;
    return;
  }
  // Without an opened face, a character that passes the sheet checks has no problem.
  if (checker.face) {
    try {
      use.problems = FaceProblems(*checker.face, use.index, use.code);
    } catch (const std::exception&) {
      // A canvas the text cannot be drawn on tells nothing of the face.
    }
  }
}

void PutCharacter(Checker& checker, uint32_t character) {
  ++checker.characters;
  // The column is counted before it is recorded, so the first character of a line is column 1.
  ++checker.column;
  uint32_t& slot = checker.slot[character];
  // Only the first use is graded and keeps its file, line and column; later uses raise count
  // alone.
  if (slot == 0) {
    CharacterUse use;
    use.character = character;
    use.file = checker.file;
    use.line = checker.line;
    use.column = checker.column;
    Classify(checker, use);
    checker.uses.push_back(use);
    slot = static_cast<uint32_t>(checker.uses.size());
  }
  CharacterUse& use = checker.uses[slot - 1];
  ++use.count;
  // Every use of a character that cannot be shown marks its line bad, not only the first use.
  if ((use.problems & kCannotShow) != 0) checker.current_bad = true;
  ProofLine& line = checker.current;
  // Characters past the per-line limit are counted in more instead of being kept.
  if (line.characters.size() < kMaxProofLineCharacters) {
    line.characters.push_back(character);
  } else {
    ++line.more;
  }
}

void EndLine(Checker& checker) {
  ProofLine& line = checker.current;
  // A line with no characters is not kept, but it still counts as a line.
  if (!line.characters.empty()) {
    line.file = checker.file;
    line.line = checker.line;
    KeepLine(checker, line, checker.current_bad);
  }
  line.characters.clear();
  line.more = 0;
  checker.current_bad = false;
  ++checker.line;
  ++checker.lines;
  checker.column = 0;
}

TranslationResult Failure(TranslationOutcome outcome, const std::string& file,
                          const std::string& reason = "") {
  TranslationResult result;
  result.outcome = outcome;
  result.file = file;
  result.reason = reason;
  return result;
}

std::string CodeText(const CharacterUse& use) {
  // Without a code, the field is empty. A single-byte code is written with two hex digits (0x41),
  // a double-byte code with four (0x81E3).
  if (!use.has_code) return "";
  char text[8];
  snprintf(text, sizeof text, use.code < 0x100 ? "0x%02X" : "0x%04X",
           static_cast<unsigned>(use.code));
  return text;
}

std::string ReportText(const std::vector<CharacterUse>& uses,
                       const std::vector<TranslationFile>& files) {
  std::string text =
      "\xEF\xBB\xBF"
      "problem,character,unicode,code,index,count,file,line,column\r\n";
  // The outer loop runs over kinds, so a use with several bits gets one line per bit, grouped by
  // kind. Within a kind, lines follow the sorted order of uses.
  for (const TranslationProblemKind& kind : kTranslationProblems) {
    for (const CharacterUse& use : uses) {
      if ((use.problems & kind.bit) == 0) continue;
      text += std::string(kind.word) + "," + ReportField(PrintableText({use.character})) + "," +
              CodePointNames({use.character}) + "," + CodeText(use) + "," +
              (use.in_table ? std::to_string(use.index) : "") + "," + std::to_string(use.count) +
              "," + ReportField(files[use.file].name) + "," + std::to_string(use.line) + "," +
              std::to_string(use.column) + "\r\n";
    }
  }
  return text;
}

// Opens the style's face for the problems only drawing shows; false with the
// reason when it cannot be opened.
bool OpenFace(Checker& checker, const WordCodeTable& table, std::string& reason) {
  const TranslationRequest& request = *checker.request;
  auto face = std::make_unique<FaceCheck>();
  try {
    face->font = OpenGlyphFont(request.style);
    CopyRect rect = request.copy_rect;
    // With Fit, each character is drawn at the offset Fit picks for the whole table, not at one
    // fitted to that code alone. An empty table keeps the rectangle as given.
    if (rect.fit && CodeCount(table) > 0) {
      // The offset Fit chooses for the whole table, as a sheet of it was drawn.
      FontTableRequest whole;
      whole.style = request.style;
      whole.copy_rect = rect;
      whole.threads = request.threads;
      rect = FitToRange(whole, table, 0, CodeCount(table) - 1).rect;
    }
    face->watch.rect = rect;
    PrepareGlyphCanvas(face->canvas, rect);
  } catch (const std::exception& e) {
    reason = e.what();
    return false;
  }
  // The face is stored only after every step has succeeded.
  checker.face = std::move(face);
  return true;
}

std::vector<std::string> TitleLines(const Checker& checker, const TranslationResult& result,
                                    uint32_t shown) {
  const TranslationRequest& request = *checker.request;
  std::vector<std::string> lines;
  lines.push_back(
      "translation " + request.translation + ": " + std::to_string(result.files.size()) +
      (result.files.size() == 1 ? " file, " : " files, ") + std::to_string(result.lines) +
      " lines, " + std::to_string(result.distinct) + " distinct characters, " +
      std::to_string(result.cannot_show) + " the game cannot show");
  lines.push_back("sheet " + NameInFolder(request.sheet_file) + " (" +
                  std::to_string(checker.sheet.Width()) + " x " +
                  std::to_string(checker.sheet.Height()) + "), table " + request.code_table_name +
                  ", cells of " + std::to_string(request.cell_size) + " px");
  lines.push_back("style " + request.style.section + ": code page " +
                  std::to_string(request.code_page) + ", face " +
                  (result.face_checked ? result.face_family : "not checked"));
  uint32_t bad_shown = 0;
  // Only the first shown lines are counted, and shown is the number the layout fits, which can be
  // fewer than the lines kept.
  for (uint32_t i = 0; i < shown && i < checker.shown_bad.size(); ++i)
    bad_shown += checker.shown_bad[i];
  lines.push_back("shown: " + std::to_string(shown) + " lines, " + std::to_string(bad_shown) +
                  " of the " + std::to_string(checker.bad_lines) +
                  " that hold a character the game cannot show, and the first others");
  return lines;
}

}  // namespace

std::string DefaultTranslationPrefix(const std::string& sheet_file) {
  return PrefixBesideSheet(sheet_file, "-translation");
}

namespace {

void CollectFiles(const std::string& folder, const std::string& below, int depth,
                  std::vector<std::string>& files) {
  std::vector<std::string> names;
  // A folder deeper than kMaxFolderDepth, or one that cannot be listed, adds nothing and raises no
  // error.
  if (depth > kMaxFolderDepth || !ListFolder(folder, names)) return;
  // Sorting at each level keeps the file order, and so the report's file indexes, the same from
  // run to run.
  std::sort(names.begin(), names.end());
  const std::string separator(1, FolderSeparator());
  for (const std::string& name : names) {
    const std::string path = folder + separator + name;
    const std::string relative = below.empty() ? name : below + separator + name;
    // An entry that is neither a file nor a folder is skipped.
    if (FileExists(path)) {
      files.push_back(relative);
    } else if (FolderExists(path)) {
      CollectFiles(path, relative, depth + 1, files);
    }
  }
}

}  // namespace

std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  CollectFiles(folder, "", 0, files);
  return files;
}

TranslationResult CheckTranslation(const TranslationRequest& request) {
  // Existence is checked before anything is loaded, in this order: code table, sheet, translation.
  if (!FileExists(request.code_table_file))
    return Failure(TranslationOutcome::MissingCodeTable, request.code_table_file);
  if (!FileExists(request.sheet_file))
    return Failure(TranslationOutcome::MissingSheet, request.sheet_file);
  const bool one_file = FileExists(request.translation);
  if (!one_file && !FolderExists(request.translation))
    return Failure(TranslationOutcome::MissingTranslation, request.translation);
  auto checker = std::make_unique<Checker>();
  checker->request = &request;
  const WordCodeTable table = LoadWordCodeTable(request.code_table_file);
  if (!table.read)
    return Failure(TranslationOutcome::CodeTableUnreadable, request.code_table_file,
                   DescribeFailure(table.read));
  try {
    checker->sheet.LoadFromFile(request.sheet_file);
    checker->sheet.SetPixelFormat(PixelFormat::pf24bit);
  } catch (const std::exception& e) {
    return Failure(TranslationOutcome::SheetUnreadable, request.sheet_file, e.what());
  }
  try {
    checker->code_page = BuildCodePageTable(request.code_page);
  } catch (const std::exception& e) {
    return Failure(TranslationOutcome::CodePageUnavailable, "", e.what());
  }
  checker->index_of_code.assign(65536, -1);
  // Indexes are walked from last to first, so a code listed twice keeps its lower index. For
  // example, a code at 3 and at 7 is set to 7 and then to 3.
  for (uint32_t i = CodeCount(table); i-- > 0;)
    checker->index_of_code[CodeAt(table, i)] = static_cast<int32_t>(i);
  const std::string report_file = request.prefix + "-report.csv";
  const std::string proof_file = request.prefix + "-lines.png";
  const std::vector<std::string> outputs{report_file, proof_file};
  {
    // Files in a translation folder are not listed here; those that are outputs are set aside when
    // the folder is walked.
    std::vector<std::string> inputs{request.sheet_file, request.code_table_file};
    if (!request.style.font_file.empty()) inputs.push_back(request.style.font_file);
    if (one_file) inputs.push_back(request.translation);
    for (const std::string& output : outputs) {
      for (const std::string& input : inputs) {
        // SameFile compares identities only when both paths exist, so an output not yet written
        // clashes only by equal text.
        if (!SameFile(output, input)) continue;
        TranslationResult clash = Failure(TranslationOutcome::OutputIsInput, output);
        clash.input = input;
        return clash;
      }
    }
  }
  TranslationResult result;
  std::vector<std::string> paths;
  if (one_file) {
    paths.push_back(request.translation);
    result.files.push_back(TranslationFile{request.translation, TextEncoding::Utf8});
  } else {
    const std::string separator(1, FolderSeparator());
    const std::string& folder = request.translation;
    // A folder ending in a separator is not given a second one: "tr/" and "a.txt" make "tr/a.txt".
    const bool ends_in_separator = !folder.empty() && IsFolderSeparator(folder.back());
    for (const std::string& name : FilesBelow(folder)) {
      const std::string path = ends_in_separator ? folder + name : folder + separator + name;
      // The check's own outputs, left in the folder by an earlier run, are listed in own_files and
      // not read as translation.
      if (SameFile(path, report_file) || SameFile(path, proof_file)) {
        result.own_files.push_back(name);
        continue;
      }
      // A file that is not text is left out before any of it counts.
      const TextReadResult read = ReadTextFile(path, checker->code_page, TextSink{});
      if (read.outcome == TextReadOutcome::Unreadable)
        return Failure(TranslationOutcome::TranslationUnreadable, path, DescribeFailure(read.read));
      if (read.outcome == TextReadOutcome::NotText) {
        result.skipped.push_back(name);
        continue;
      }
      paths.push_back(path);
      result.files.push_back(TranslationFile{name, read.encoding});
    }
    if (paths.empty()) {
      TranslationResult none = Failure(TranslationOutcome::NoText, folder);
      none.skipped = result.skipped;
      none.own_files = result.own_files;
      return none;
    }
  }
  // A face that fails to open does not stop the check; its reason is recorded and the face checks
  // are skipped.
  if (request.cell_size > 0) {
    result.face_checked = OpenFace(*checker, table, result.face_reason);
    if (result.face_checked) result.face_family = GetFontInfo(*checker->face->font).family;
  } else {
    result.face_reason = "cells of 0 pixels";
  }
  checker->slot.assign(kCharacterSlots, 0);
  Checker& c = *checker;
  TextSink sink;
  sink.character = [&c](uint32_t character) { PutCharacter(c, character); };
  sink.line_end = [&c] { EndLine(c); };
  for (size_t i = 0; i < paths.size(); ++i) {
    c.file = static_cast<uint32_t>(i);
    // The place restarts for each file, while characters and lines keep running totals.
    c.line = 1;
    c.column = 0;
    const TextReadResult read = ReadTextFile(paths[i], c.code_page, sink);
    if (read.outcome == TextReadOutcome::Unreadable)
      return Failure(TranslationOutcome::TranslationUnreadable, paths[i],
                     DescribeFailure(read.read));
    // A file that passed the first pass as text but now reads as not text ends the check and names
    // the byte offset.
    if (read.outcome == TextReadOutcome::NotText)
      return Failure(TranslationOutcome::NotText, paths[i],
                     "byte " + std::to_string(read.at) +
                         " starts no character of UTF-8, UTF-16 "
                         "with a mark or code page " +
                         std::to_string(request.code_page));
    result.files[i].encoding = read.encoding;
  }
  result.characters = c.characters;
  result.lines = c.lines;
  result.distinct = static_cast<uint32_t>(c.uses.size());
  // cannot_show counts distinct characters, not uses. A use with several bits counts once in each
  // of its kinds.
  for (const CharacterUse& use : c.uses) {
    if ((use.problems & kCannotShow) != 0) ++result.cannot_show;
    for (int k = 0; k < kTranslationProblemCount; ++k)
      if ((use.problems & kTranslationProblems[k].bit) != 0) ++result.problem_counts[k];
    if (use.problems != 0) result.uses.push_back(use);
  }
  // Uses are ordered by the place of their first use, that is by file, then line, then column.
  std::sort(result.uses.begin(), result.uses.end(),
            [](const CharacterUse& a, const CharacterUse& b) {
              return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
            });
  // Nothing is written before every input has been read.
  const std::string report = ReportText(result.uses, result.files);
  std::string reason;
  // The report is written before the picture. If the report fails, only the file list is returned
  // with the failure.
  if (!WriteNewFile(report_file, reinterpret_cast<const uint8_t*>(report.data()), report.size(),
                    reason)) {
    TranslationResult failed = Failure(TranslationOutcome::ReportFailed, report_file, reason);
    failed.files = result.files;
    return failed;
  }
  result.report_file = report_file;
  const std::vector<ProofLine>& shown = c.shown;
  try {
    const TranslationProofLayout layout =
        PlanTranslationProof(request.cell_size, static_cast<uint32_t>(shown.size()));
    result.proof_lines = layout.lines;
    std::vector<std::string> names;
    for (const TranslationFile& file : result.files) names.push_back(file.name);
    // Gives the drawing each character's grading; a character never seen returns a default
    // ProofCharacter.
    auto character_of = [&c](uint32_t character) {
      ProofCharacter shown_character;
      const uint32_t slot = c.slot[character];
      if (slot == 0) return shown_character;
      const CharacterUse& use = c.uses[slot - 1];
      shown_character.problems = use.problems;
      shown_character.has_cell = use.in_table;
      shown_character.index = use.index;
      return shown_character;
    };
    // The picture is drawn and encoded in memory, then written as a new file.
    const std::vector<uint8_t> png = EncodePng(DrawTranslationProof(
        layout, c.sheet, TitleLines(c, result, layout.lines), names, shown, character_of));
    if (!WriteNewFile(proof_file, png.data(), png.size(), reason)) {
      result.outcome = TranslationOutcome::ProofFailed;
      result.file = proof_file;
      result.reason = reason;
      return result;
    }
  } catch (const std::exception& e) {
    result.outcome = TranslationOutcome::ProofFailed;
    result.file = proof_file;
    result.reason = e.what();
    return result;
  }
  result.proof_file = proof_file;
  return result;
}

}  // namespace talvo
