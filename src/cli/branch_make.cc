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
    return ExitStatusOf(result, command.watch.tally);
  });
}

}  // namespace talvo
