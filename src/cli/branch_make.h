// -m: renders a code table into a font sheet.
#pragma once

#include "cli/arguments.h"
#include "settings/settings_file.h"

namespace talvo {

void MakeFontBranch(const Arguments& args, const Settings& settings);

}  // namespace talvo
