// -p GameKey: imports the install folder into the settings file.
#pragma once

#include "cli/arguments.h"
#include "settings/settings_file.h"

namespace talvo {

void ImportPathBranch(const Arguments& args, const Settings& settings);

}  // namespace talvo
