// -z: copies a rectangle, or scales a whole BMP.
#pragma once

#include "cli/arguments.h"
#include "settings/settings_file.h"

namespace talvo {

void ZoomBranch(const Arguments& args, const Settings& settings);

}  // namespace talvo
