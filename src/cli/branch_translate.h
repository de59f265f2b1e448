// -t: checks a translation's text against the game's code table, font sheet
// and style: every character the game cannot show, with how often and where
// first, in a report, and the text's lines as the game draws them in a picture.
#pragma once

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "cli/arguments.h"
#include "cli/exit_status.h"

namespace talvo {

ExitStatus TranslateBranch(const Arguments& args, const ToolPaths& paths, const Settings& settings);

}  // namespace talvo
