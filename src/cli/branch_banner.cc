/*
 * Prints the framed version banner and the option list on the console, and holds three branch
 * entry points that take the common Arguments, ToolPaths and Settings but use none of them.
 * BannerBranch and HelpBranch print and return Done; NoArgumentBranch prints the banner and a
 * notice, then waits for a line before returning the NoArguments status.
 */
#include "cli/branch_banner.h"

#include <string>

#include "os/console.h"

namespace talvo {

namespace {

// The version line, centred between the frame's stars (1.0.1.920 has eight
// blanks on each side).
std::string VersionLine() {
  const std::string text = std::string("Version : ") + TALVO_VERSION;
  const size_t inside = 35;
  // 35 is the width between the two stars of the 37-star frame. An odd count puts the extra blank
  // on the right, so a 20-character text gets 7 blanks before and 8 after; a text over 35 gets
  // none and runs past the frame.
  const size_t blanks = text.size() < inside ? inside - text.size() : 0;
  return "*" + std::string(blanks / 2, ' ') + text + std::string(blanks - blanks / 2, ' ') + "*";
}

}  // namespace

void ShowBanner() {
  ConsoleLine("*************************************");
  ConsoleLine("");
  ConsoleLine("*                                   *");
  ConsoleLine(VersionLine());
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

ExitStatus NoArgumentBranch(const Arguments&, const ToolPaths&, const Settings&) {
  ShowBanner();
  ConsoleLine("Not enough actual parameters.");
  ConsoleLine("");
  ConsoleWrite("Please type ENTER to exit.");
  ConsoleFlush();
  ConsoleDiscardLine();
  return ExitStatusOf(CommandLineFault::NoArguments);
}

ExitStatus BannerBranch(const Arguments&, const ToolPaths&, const Settings&) {
  ShowBanner();
  return ExitStatus::Done;
}

ExitStatus HelpBranch(const Arguments&, const ToolPaths&, const Settings&) {
  ShowHelp();
  return ExitStatus::Done;
}

}  // namespace talvo
