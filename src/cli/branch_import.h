// -p GameKey: imports the install folder into the settings file.
#pragma once

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "cli/arguments.h"
#include "cli/exit_status.h"

namespace talvo {

ExitStatus ImportPathBranch(const Arguments& args, const ToolPaths& paths,
                            const Settings& settings);

}  // namespace talvo
