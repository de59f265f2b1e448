#include "cli/branch_make.h"

#include "fontsheet/create_font_table.h"

#include "cli/diagnostics.h"
#include "cli/font_table_console.h"
#include "cli/status_marker.h"

namespace talvo {

// No waiting text and no marker: the font line and the percentage show the
// work; the count of the cells drawn follows on standard error.
ExitStatus MakeFontBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings) {
  return RunBranchWithHandler([&] {
    FontTableCommand command = ReadFontTableCommand(args, paths, settings);
    FontTableStatus status = ConsoleStatus(command);
    const auto run_ends = status.drawing_ends;
    status.drawing_ends = [&command, run_ends](const FontRunStats& stats) {
      run_ends(stats);
      Diagnose(TallyText(command.watch.tally));
    };
    const FontTableResult result = CreateFontTable(command.request, status);
    ReportFontTableOutcome(command, result);
    const CellTally& tally = command.watch.tally;
    const ExitStatus status_of_outcome = FontTableExitStatus(result.outcome);
    if (status_of_outcome != ExitStatus::Done || tally.outside == 0) return status_of_outcome;
    // A range whose every cell lies off the sheet draws nothing: the sheet is
    // too small for it (the start said which size holds it). A sheet that
    // holds only some of the range is saved, but is not all it should be.
    if (tally.drawn == 0 && tally.off_sheet == tally.outside) return ExitStatus::BadArguments;
    return ExitStatus::DoubtfulCells;
  });
}

}  // namespace talvo
