// The banner (-v), the help (-h) and the start without arguments.
#pragma once

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "cli/arguments.h"

namespace talvo {

void ShowBanner();
void ShowHelp();
void NoArgumentBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings);
void BannerBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings);
void HelpBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings);

}  // namespace talvo
