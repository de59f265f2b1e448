// The console bytes of the commands that need no files, checked exactly.
#include <gtest/gtest.h>

#include "support/installed_tool.h"
#include "support/test_support.h"

namespace {

// The exact bytes `-v` prints: every line ends in CRLF, and the blank lines between the starred
// rows are part of the expected output.
const char kBanner[] =
    "*************************************\r\n"
    "\r\n"
    "*                                   *\r\n"
    "*        Version : 1.0.1.920        *\r\n"
    "\r\n"
    "*************************************\r\n"
    "\r\n";

const char kHelp[] =
    "-r Read Font From Res\r\n"
    "   ResFile FontFile ResID FrameID\r\n"
    "\r\n"
    "-m Create Font Table\r\n"
    "   WordCodeFile FontFile StartID EndID FontStyle CopyRect FontHeight\r\n"
    "\r\n"
    "-w Write Font To Res\r\n"
    "   ResFile FontFile ResID FrameID\r\n"
    "\r\n"
    "-h Help\r\n"
    "\r\n";

using ToolFixture = talvo_test::InstalledTool;

TEST_F(ToolFixture, BannerAndHelp) {
  auto r = talvo_test::Run(exe, {"-v"});
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.exit_code, 0);
  // Arguments after `-h` are ignored: the help still prints, the exit code is 0 and nothing
  // reaches standard error.
  r = talvo_test::Run(exe, {"-h", "ignored", "extra"});
  EXPECT_EQ(r.out, kHelp);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
}

TEST_F(ToolFixture, NoArgumentShowsNoticeAndWaitsForOneLine) {
  const std::string expected = std::string(kBanner) +
                               "Not enough actual parameters.\r\n\r\n"
                               "Please type ENTER to exit.";
  // End of input, a bare line feed, CRLF and two lines all give the same output, whose prompt has
  // no line end after it.
  for (const char* input : {"", "\n", "\r\n", "line one\nline two\n"}) {
    auto r = talvo_test::Run(exe, {}, input);
    EXPECT_EQ(r.out, expected) << input;
    EXPECT_EQ(r.exit_code, 0);
  }
  // Empty arguments do not count, so an empty first argument is no argument.
  EXPECT_EQ(talvo_test::Run(exe, {""}, "\n").out, expected);
  // The empty argument is skipped, so `-v` counts as the first argument and only the banner
  // prints, with no notice and no wait.
  EXPECT_EQ(talvo_test::Run(exe, {"", "-v"}).out, kBanner);
}

TEST_F(ToolFixture, UnknownOptionsPrintNothingButADiagnostic) {
  // Options must match exactly and by case: doubled letters, a missing dash, a slash or a
  // surrounding space make an option unknown.
  for (const char* option : {"-R", "-rr", "r", "-x", "-V", "--help", "-H", "/s", " -v", "-v "}) {
    auto r = talvo_test::Run(exe, {option, "a", "b"});
    EXPECT_EQ(r.out, "") << option;
    EXPECT_EQ(r.err,
              std::string("talvofont: unknown option \"") + option + "\"; -h lists the commands\n")
        << option;
    // An unknown option still exits with 0; only standard error carries the diagnostic.
    EXPECT_EQ(r.exit_code, 0) << option;
  }
}

}  // namespace
