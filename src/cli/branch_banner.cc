#include "cli/branch_banner.h"

#include "os/console.h"

namespace talvo {

void ShowBanner() {
  ConsoleLine("*************************************");
  ConsoleLine("");
  ConsoleLine("*                                   *");
  ConsoleLine("*        Version : 1.0.1.920        *");
  ConsoleLine("");
  ConsoleLine("*************************************");
  ConsoleLine("");
}

void ShowHelp() {
  ConsoleLine("-r Read Font From Res");
  ConsoleLine("   ResFile FontFile ResID FrameID");
  ConsoleLine("");
  ConsoleLine("-m Create Font Table");
  ConsoleLine("   WordCodeFile FontFile StartID EndID FontStyle CopyRect FontHeight");
  ConsoleLine("");
  ConsoleLine("-w Write Font To Res");
  ConsoleLine("   ResFile FontFile ResID FrameID");
  ConsoleLine("");
  ConsoleLine("-h Help");
  ConsoleLine("");
}

ExitStatus NoArgumentBranch(const Arguments&, const Settings&) {
  ShowBanner();
  ConsoleLine("Not enough actual parameters.");
  ConsoleLine("");
  ConsoleWrite("Please type ENTER to exit.");
  ConsoleFlush();
  ConsoleDiscardLine();
  return ExitStatus::BadArguments;
}

ExitStatus BannerBranch(const Arguments&, const Settings&) {
  ShowBanner();
  return ExitStatus::Done;
}

ExitStatus HelpBranch(const Arguments&, const Settings&) {
  ShowHelp();
  return ExitStatus::Done;
}

}  // namespace talvo
