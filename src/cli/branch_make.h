// -m: renders a code table into a font sheet.
#pragma once

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "cli/arguments.h"
#include "cli/exit_status.h"

namespace talvo {

ExitStatus MakeFontBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings);

}  // namespace talvo
