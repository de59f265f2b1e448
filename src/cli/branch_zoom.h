// -z: copies a rectangle, or scales a whole BMP.
#pragma once

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "cli/arguments.h"
#include "cli/exit_status.h"

namespace talvo {

ExitStatus ZoomBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings);

}  // namespace talvo
