// Resource names by the Windows rules: drive and UNC paths are absolute,
// written with either separator; everything else is looked for in the media
// folder.
#include "cli/resolve_res_file.h"

#include <gtest/gtest.h>

#include "settings/paths.h"

namespace talvo {
namespace {

// A drive letter followed by either separator, or two leading separators of either kind, makes the
// name absolute. Everything else is appended directly to the media folder. This includes a single
// leading backslash, which yields a doubled backslash, as well as "/data/..." and the
// drive-relative "C:font.res".
TEST(ResolveResFile, DriveAndUncPathsStayOthersGoToTheMediaFolder) {
  ToolPaths paths = PathsOfExecutable("C:\\Tools\\talvofont.exe");
  paths.media_folder = "D:\\Morv\\media\\";
  struct Case {
    const char* name;
    const char* resolved;
  } cases[] = {
      {"C:\\Game\\font.res", "C:\\Game\\font.res"},
      {"C:/Game/font.res", "C:/Game/font.res"},
      {"\\\\server\\share\\x.res", "\\\\server\\share\\x.res"},
      {"//server/share/x.res", "//server/share/x.res"},
      {"font.res", "D:\\Morv\\media\\font.res"},
      {"sub\\font.res", "D:\\Morv\\media\\sub\\font.res"},
      {"\\font.res", "D:\\Morv\\media\\\\font.res"},
      {"/data/font.res", "D:\\Morv\\media\\/data/font.res"},
      {"C:font.res", "D:\\Morv\\media\\C:font.res"},
      {"", "D:\\Morv\\media\\"},
  };
  // Each failure message names the input, so a failing case can be picked out of the table.
  for (const Case& c : cases) EXPECT_EQ(ResolveResFile(paths, c.name), c.resolved) << c.name;
  // An empty media folder leaves a relative name as it was given.
  paths.media_folder = "";
  EXPECT_EQ(ResolveResFile(paths, "font.res"), "font.res");
}

// Relative paths join onto "C:\\Tools\\", the executable's folder; an empty path stays empty and a
// drive path is kept as it is.
TEST(ResolveSettingsPath, RelativeFontFilesAreBesideTheSettingsFile) {
  const ToolPaths paths = PathsOfExecutable("C:\\Tools\\talvofont.exe");
  EXPECT_EQ(ResolveSettingsPath(paths, ""), "");
  EXPECT_EQ(ResolveSettingsPath(paths, "D:\\Fonts\\a.ttf"), "D:\\Fonts\\a.ttf");
  EXPECT_EQ(ResolveSettingsPath(paths, "fonts\\a.ttc"), "C:\\Tools\\fonts\\a.ttc");
}

}  // namespace
}  // namespace talvo
