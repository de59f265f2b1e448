/*
 * Runs the -t translation check. It parses FontHeight and rebuilds the arguments in -c's layout,
 * so ReadFontTableCommand reads the code table, sheet, style and rectangle as -c does. It copies
 * those into a TranslationRequest, adds the translation path, prefix and code page, and calls
 * CheckTranslation. The result sets the marker on standard output. On standard error it yields
 * notes on skipped and left-out files, the unchecked font face, a failure line from ReportFailure,
 * or the summary from SummaryText. Argument checks come before the waiting text, so their failures
 * print none.
 */
#include "cli/branch_translate.h"

#include <string>
#include <vector>

#include "text/code_page.h"

#include "fontsheet/check_translation.h"

#include "cli/diagnostics.h"
#include "cli/font_table_console.h"
#include "cli/status_marker.h"

namespace talvo {

namespace {

// "3 not-in-table, 1 empty-cell", leaving out what is 0; "none" for nothing.
std::string ProblemCounts(const TranslationResult& result, bool failures) {
  std::string text;
  for (int k = 0; k < kTranslationProblemCount; ++k) {
    const TranslationProblemKind& kind = kTranslationProblems[k];
    // failures selects the kinds whose bit is in kCannotShow; the false call lists the rest. Kinds
    // with a count of 0 are skipped, so an empty string means none of that group occurred.
    const bool failure = (kind.bit & kCannotShow) != 0;
    if (failure != failures || result.problem_counts[k] == 0) continue;
    text += (text.empty() ? "" : ", ") + std::to_string(result.problem_counts[k]) + " " + kind.word;
  }
  return text;
}

// For 120 characters, 1 file, 1 line, 40 distinct and 3 unshowable it starts "120 characters in 1
// file (1 line), 40 distinct; 3 the game cannot show". The unshowable kinds follow in parentheses
// and the other kinds after a semicolon.
std::string SummaryText(const TranslationResult& result) {
  const size_t files = result.files.size();
  std::string text = std::to_string(result.characters) + " characters in " + std::to_string(files) +
                     (files == 1 ? " file" : " files") + " (" + std::to_string(result.lines) +
                     (result.lines == 1 ? " line), " : " lines), ") +
                     std::to_string(result.distinct) + " distinct; " +
                     std::to_string(result.cannot_show) + " the game cannot show";
  const std::string failures = ProblemCounts(result, true);
  if (!failures.empty()) text += " (" + failures + ")";
  const std::string apart = ProblemCounts(result, false);
  if (!apart.empty()) text += "; " + apart;
  return text;
}

// What went wrong, one line; nothing for Checked.
void ReportFailure(const TranslationRequest& request, const TranslationResult& result) {
  switch (result.outcome) {
    case TranslationOutcome::Checked: return;
    case TranslationOutcome::MissingCodeTable: Diagnose("no code table at " + result.file); return;
    case TranslationOutcome::CodeTableUnreadable:
      Diagnose("cannot read the code table " + result.file + ": " + result.reason);
      return;
    case TranslationOutcome::MissingSheet: Diagnose("no font sheet at " + result.file); return;
    case TranslationOutcome::SheetUnreadable:
      Diagnose("cannot load the font sheet " + result.file + ": " + result.reason);
      return;
    case TranslationOutcome::MissingTranslation:
      Diagnose("no translation file or folder at " + result.file);
      return;
    case TranslationOutcome::TranslationUnreadable:
      Diagnose("cannot read the translation file " + result.file + ": " + result.reason);
      return;
    case TranslationOutcome::NotText:
      Diagnose("the translation file " + result.file + " is no text: " + result.reason);
      return;
    case TranslationOutcome::NoText: Diagnose("no text file in the folder " + result.file); return;
    case TranslationOutcome::CodePageUnavailable:
      Diagnose("cannot convert code page " + std::to_string(request.code_page) + " of [" +
               request.style.section + "]: " + result.reason);
      return;
    case TranslationOutcome::OutputIsInput:
      Diagnose("the check would write " + result.file + ", which is " + result.input +
               " that it reads; nothing was written: give another Prefix (argument 8)");
      return;
    case TranslationOutcome::ReportFailed:
      Diagnose("cannot write the report " + result.file + ": " + result.reason);
      return;
    // Unlike ReportFailed, ProofFailed still prints the summary and names the report as written.
    case TranslationOutcome::ProofFailed:
      Diagnose(SummaryText(result) + "; wrote " + result.report_file);
      Diagnose("cannot write the picture " + result.file + ": " + result.reason);
      return;
  }
}

}  // namespace

// -t WordCodeFile FontFile FontStyle CopyRect FontHeight Translation [Prefix]:
// a waiting text and a marker on standard output (< OK > when the game can
// show every character); the counts and the files written on standard error.
ExitStatus TranslateBranch(const Arguments& args, const ToolPaths& paths,
                           const Settings& settings) {
  return RunBranchWithHandler([&] {
    // Parsed first, so a bad FontHeight fails before the table arguments are read or any waiting
    // text is printed.
    const int32_t cell_size = ParseArgument(args, 6, "FontHeight");
    // The code table, sheet, style and rectangle are read as -c reads them.
    Arguments as_check;
    // StartID and EndID are filled with 0 to hold their places; FontHeight is passed as the text
    // of the parsed number.
    as_check.items = {"-t", Argument(args, 2), Argument(args, 3), "0",
                      "0",  Argument(args, 4), Argument(args, 5), std::to_string(cell_size)};
    const FontTableCommand command = ReadFontTableCommand(as_check, paths, settings);
    TranslationRequest request;
    request.code_table_file = command.request.code_table_file;
    request.code_table_name = command.code_table_name;
    request.sheet_file = command.request.sheet_file;
    request.style = command.request.style;
    request.copy_rect = command.request.copy_rect;
    request.copy_rect_section = command.rect_section;
    request.cell_size = command.request.cell_size;
    request.threads = command.request.threads;
    request.translation = Argument(args, 7);
    const std::string& prefix = Argument(args, 8);
    // Argument 8 is optional; left empty, the prefix is derived from the sheet file.
    request.prefix = prefix.empty() ? DefaultTranslationPrefix(request.sheet_file) : prefix;
    if (request.translation.empty()) {
      Diagnose("no translation given: -t needs a text file or folder (argument 7)");
      return ExitStatus::BadArguments;
    }
    // Checks the cell size that ReadFontTableCommand derived, but names the FontHeight as given.
    if (request.cell_size == 0) {
      Diagnose("FontHeight " + std::to_string(cell_size) + " gives cells of 0 pixels");
      return ExitStatus::BadArguments;
    }
    request.code_page = CodePageOfCharset(request.style.charset, paths.code_pages);
    // Written only after every argument check, so those failures return BadArguments with no
    // waiting text.
    WriteWaitingText("Checking Translation...........<WAIT>");
    const TranslationResult result = CheckTranslation(request);
    const bool checked = result.outcome == TranslationOutcome::Checked;
    // Success needs a finished check with nothing the game cannot show; any failure outcome, or a
    // single unshowable character, gives the failing marker.
    WriteResultMarker(checked && result.cannot_show == 0);
    for (const std::string& skipped : result.skipped)
      Diagnose("skipped " + skipped + ": not text in UTF-8, UTF-16 with a mark or code page " +
               std::to_string(request.code_page));
    for (const std::string& own : result.own_files)
      Diagnose("left out " + own + ": a file this check writes");
    // ProofFailed also read every text, so the note on the unchecked font face applies to it as
    // well as to Checked.
    const bool read_all = checked || result.outcome == TranslationOutcome::ProofFailed;
    if (read_all && !result.face_checked) {
      Diagnose("fallback, missing and cut were not checked: cannot open the font of [" +
               request.style.section + "]: " + result.face_reason);
    }
    ReportFailure(request, result);
    // Only a full check writes this summary; ProofFailed printed its own in ReportFailure.
    if (checked) {
      Diagnose(SummaryText(result) + "; wrote " + result.report_file + " and " + result.proof_file +
               " (" + std::to_string(result.proof_lines) +
               (result.proof_lines == 1 ? " line)" : " lines)"));
    }
    return ExitStatusOf(result);
  });
}

}  // namespace talvo
