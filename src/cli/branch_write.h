// -w ResFile FontFile ResID FrameID: writes a BMP over a frame.
#pragma once

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "cli/arguments.h"

namespace talvo {

void WriteFontBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings);

}  // namespace talvo
