#include "cli/branch_make.h"

#include "fontsheet/create_font_table.h"

#include "cli/diagnostics.h"
#include "cli/font_table_console.h"
#include "cli/status_marker.h"

namespace talvo {

// No waiting text and no marker: the font line and the percentage show the
// work; the count of the cells drawn follows on standard error.
void MakeFontBranch(const Arguments& args, const Settings& settings) {
  RunBranchWithHandler([&] {
    FontTableCommand command = ReadFontTableCommand(args, settings);
    FontTableStatus status = ConsoleStatus(command);
    const auto run_ends = status.drawing_ends;
    status.drawing_ends = [&command, run_ends](const FontRunStats& stats) {
      run_ends(stats);
      Diagnose(TallyText(command.watch.tally));
    };
    ReportFontTableOutcome(command.request, CreateFontTable(command.request, status));
  });
}

}  // namespace talvo
