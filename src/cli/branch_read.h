// -r ResFile FontFile ResID FrameID: exports a frame to a BMP.
#pragma once

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "cli/arguments.h"
#include "cli/exit_status.h"

namespace talvo {

ExitStatus ReadFontBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings);

}  // namespace talvo
