// One function per command-line branch. Each reads the arguments it needs and
// writes its own console lines; none returns anything.
#pragma once

#include "cli/arguments.h"

namespace talvo {

void ShowBanner();
void ShowHelp();
void NoArgumentBranch(const Arguments& args);
void BannerBranch(const Arguments& args);
void HelpBranch(const Arguments& args);
void ImportPathBranch(const Arguments& args);
void ReadFontBranch(const Arguments& args);
void WriteFontBranch(const Arguments& args);
void ZoomBranch(const Arguments& args);
void MakeFontBranch(const Arguments& args);

}  // namespace talvo
