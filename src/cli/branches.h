// One function per command-line branch. Each reads the arguments and the
// settings it needs and writes its own console lines; none returns anything.
#pragma once

#include "cli/arguments.h"
#include "settings/settings_file.h"

namespace talvo {

void ShowBanner();
void ShowHelp();
void NoArgumentBranch(const Arguments& args, const Settings& settings);
void BannerBranch(const Arguments& args, const Settings& settings);
void HelpBranch(const Arguments& args, const Settings& settings);
void ImportPathBranch(const Arguments& args, const Settings& settings);
void ReadFontBranch(const Arguments& args, const Settings& settings);
void WriteFontBranch(const Arguments& args, const Settings& settings);
void ZoomBranch(const Arguments& args, const Settings& settings);
void MakeFontBranch(const Arguments& args, const Settings& settings);

}  // namespace talvo
