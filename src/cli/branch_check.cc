/*
 * Runs the -c check of a font-table range. It reads the same command -m reads, reuses the console
 * status -m shows, and hands the request, a file prefix and that status to CheckFontTable. The
 * returned outcome alone picks what ReportCheck writes through Diagnose: the tally, the report,
 * summary and proof files that were written, and why writing stopped. The whole branch runs inside
 * RunBranchWithHandler.
 */
#include "cli/branch_check.h"

#include <string>
#include <vector>

#include "fontsheet/check_font_table.h"

#include "cli/diagnostics.h"
#include "cli/font_table_console.h"
#include "cli/status_marker.h"

namespace talvo {

namespace {

// "" or "; wrote 3 proof pages, p-proof-001.png to p-proof-003.png".
std::string PagesWritten(const std::vector<std::string>& pages) {
  // ReportFailed uses this because the report was not written, so only proof pages can be listed
  // after the tally.
  if (pages.empty()) return "";
  if (pages.size() == 1) return "; wrote " + pages.front();
  return "; wrote " + std::to_string(pages.size()) + " proof pages, " + pages.front() + " to " +
         pages.back();
}

// Used when the report was written: it always names the report, adds the summary only when one
// exists, then the proof pages; with 3 pages it ends "and 3 proof pages, first to last".
std::string FilesWritten(const FontCheckResult& result) {
  std::string text = "wrote " + result.report_file;
  if (!result.summary_file.empty()) text += ", " + result.summary_file;
  const auto& pages = result.proof_files;
  if (pages.size() == 1) text += " and " + pages.front();
  if (pages.size() > 1) {
    text += " and " + std::to_string(pages.size()) + " proof pages, " + pages.front() + " to " +
            pages.back();
  }
  return text;
}

// "a.bmp" or "3 files, a.bmp to c.bmp".
std::string Files(const std::vector<std::string>& files) {
  // Callers pass only non-empty lists; a list of one gives the bare name.
  if (files.size() == 1) return files.front();
  return std::to_string(files.size()) + " files, " + files.front() + " to " + files.back();
}

void ReportEarlierPages(const FontCheckResult& result) {
  if (!result.earlier_pages_removed.empty()) {
    Diagnose("removed the proof pages of an earlier, longer check: " +
             Files(result.earlier_pages_removed));
  }
  if (!result.earlier_pages_left.empty()) {
    Diagnose("left " + Files(result.earlier_pages_left) +
             " beside the new pages: named as later pages, but no proof page of this tool "
             "(or one that cannot be removed); it is not this check's");
  }
}

void ReportCheck(const FontTableCommand& command, const FontCheckResult& result) {
  switch (result.outcome) {
    // Nothing was checked, so the drawing's outcome is reported as -m reports it.
    case FontCheckOutcome::NotDrawn: ReportFontTableOutcome(command, result.drawing); return;
    case FontCheckOutcome::OutputIsInput:
      Diagnose(TallyText(result.tally));
      Diagnose("the check would write " + result.file + ", which is " + result.input +
               " that it reads; nothing was written: give another Prefix (argument 9)");
      return;
    case FontCheckOutcome::ReportFailed:
      Diagnose(TallyText(result.tally) + PagesWritten(result.proof_files));
      Diagnose("cannot write the report " + result.file + ": " + result.reason);
      return;
    case FontCheckOutcome::ProofFailed:
      // FilesWritten names the report as written; only the failing proof page is given as the
      // error.
      Diagnose(TallyText(result.tally) + "; " + FilesWritten(result));
      Diagnose("cannot write the proof page " + result.file + ": " + result.reason);
      return;
    case FontCheckOutcome::Checked:
      Diagnose(TallyText(result.tally) + "; " + FilesWritten(result));
      ReportEarlierPages(result);
      return;
  }
}

}  // namespace

// -c WordCodeFile FontFile StartID EndID FontStyle CopyRect FontHeight [Prefix]:
// the console of -m (font line, range, percentage); the counts and the files
// written on standard error.
ExitStatus CheckFontBranch(const Arguments& args, const ToolPaths& paths,
                           const Settings& settings) {
  return RunBranchWithHandler([&] {
    FontTableCommand command = ReadFontTableCommand(args, paths, settings);
    FontTableStatus status = ConsoleStatus(command);
    status.cell_drawn = nullptr;  // the check counts the cells itself
    const std::string& prefix_given = Argument(args, 9);
    // Argument 9 is optional; left empty, the prefix is derived from the sheet file.
    const std::string prefix =
        prefix_given.empty() ? DefaultCheckPrefix(command.request.sheet_file) : prefix_given;
    const FontCheckResult result = CheckFontTable(command.request, prefix, status);
    ReportCheck(command, result);
    return ExitStatusOf(result, command.request);
  });
}

}  // namespace talvo
