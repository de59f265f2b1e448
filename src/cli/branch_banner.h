// The banner (-v), the help (-h) and the start without arguments.
#pragma once

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "cli/arguments.h"
#include "cli/exit_status.h"

namespace talvo {

void ShowBanner();
void ShowHelp();
ExitStatus NoArgumentBranch(const Arguments& args, const ToolPaths& paths,
                            const Settings& settings);
ExitStatus BannerBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings);
ExitStatus HelpBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings);

}  // namespace talvo
