// What a save leaves in the target's folder: the target and nothing else, on
// every system (no temporary file, no lock file), after every command that
// loads, changes and saves a file.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/installed_tool.h"
#include "support/test_support.h"

namespace {

using talvo_test::BmpSpec;
using talvo_test::FolderNames;
using talvo_test::ReadBytes;
using talvo_test::WriteBytes;

// Console tail of a command that succeeded: six backspaces over the "<WAIT>" placeholder, then "<
// OK >".
const char kOk[] = "\b\b\b\b\b\b< OK >\r\n\r\n";

// Every pixel gets the same gray level; width is widened to size_t before the multiply so the
// count cannot overflow int.
BmpSpec Solid(int width, int height, uint8_t level) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bits = 24;
  s.pixels.assign(static_cast<size_t>(width) * height, {level, level, level});
  return s;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first so that text.size() - end.size() cannot wrap around below zero.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct SaveLeftovers : talvo_test::InstalledTool {
  SaveLeftovers() : InstalledTool(talvo_test::CodeTables::Own) {}
};

TEST_F(SaveLeftovers, MakeAndZoomLeaveOnlyTheirTargets) {
  // dst.bmp and sheet.bmp exist before their cases run, but new.bmp does not, so the "-z /s" case
  // must create its target.
  WriteBytes(dir.File("CodeTable/one.bin"), {0xB0, 0xA1});
  WriteBytes(dir.File("sheet.bmp"), talvo_test::MakeBmp(Solid(64, 16, 0)));
  WriteBytes(dir.File("src.bmp"), talvo_test::MakeBmp(Solid(4, 4, 200)));
  WriteBytes(dir.File("dst.bmp"), talvo_test::MakeBmp(Solid(8, 8, 10)));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string target;
    std::string tail;
  } cases[] = {
      {"-m",
       {"-m", "one.bin", "sheet.bmp", "0", "0", "S", "S", "16"},
       "sheet.bmp",
       "100 %\r\n\r\n"},
      {"-z rect",
       {"-z", "src.bmp", "dst.bmp", "0", "0", "4", "4", "0", "0", "4", "4"},
       "dst.bmp",
       kOk},
      {"-z /s", {"-z", "src.bmp", "new.bmp", "6", "6", "/s"}, "new.bmp", kOk},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = FolderNames(dir.path);
    // The expected listing is the folder as it was plus the target if it is new, sorted again
    // because the comparison below is by position.
    if (std::find(expected.begin(), expected.end(), c.target) == expected.end()) {
      expected.push_back(c.target);
      std::sort(expected.begin(), expected.end());
    }
    // The target's bytes must change, so a command that reported success without saving still
    // fails.
    const std::vector<uint8_t> before = ReadBytes(dir.File(c.target));
    talvo_test::RunResult r =
        talvo_test::RunWithin(60, exe, c.args, "", dir.path, {"TALVOFONT_ACP=936"});
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_TRUE(EndsWith(r.out, c.tail)) << c.what << ": " << r.out << r.err;
    EXPECT_NE(ReadBytes(dir.File(c.target)), before) << c.what;
    // An exact match of the listing is what catches a temporary or lock file left behind.
    EXPECT_EQ(FolderNames(dir.path), expected) << c.what;
  }
}

}  // namespace
