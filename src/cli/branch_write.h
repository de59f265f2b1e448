// -w ResFile FontFile ResID FrameID: writes a BMP over a frame.
#pragma once

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "cli/arguments.h"
#include "cli/exit_status.h"

namespace talvo {

ExitStatus WriteFontBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings);

}  // namespace talvo
