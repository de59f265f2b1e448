// -c: draws a range as -m does, saves nothing over the sheet, and writes a
// report of the doubtful cells and proof pages to look at.
#pragma once

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "cli/arguments.h"
#include "cli/exit_status.h"

namespace talvo {

ExitStatus CheckFontBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings);

}  // namespace talvo
