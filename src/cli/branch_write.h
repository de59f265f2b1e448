// -w ResFile FontFile ResID FrameID: writes a BMP over a frame.
#pragma once

#include "cli/arguments.h"
#include "settings/settings_file.h"

namespace talvo {

void WriteFontBranch(const Arguments& args, const Settings& settings);

}  // namespace talvo
