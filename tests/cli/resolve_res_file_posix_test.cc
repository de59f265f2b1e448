// Resource names by the Linux rules: '/' at the start, or a Windows drive path.
#include "cli/resolve_res_file.h"

#include <gtest/gtest.h>

#include "settings/paths.h"

namespace talvo {
namespace {

// On these rules, a leading '/' or a drive letter followed by a backslash keeps the name as it is.
// Every other name, including UNC names, "C:font.res" and "C:/Game/...", is appended to
// media_folder without any separator being added. Here the folder's own trailing '/' supplies the
// separator.
TEST(ResolveResFile, AbsoluteNamesStayOthersGoToTheMediaFolder) {
  ToolPaths paths = PathsOfExecutable("/opt/t/talvofont");
  paths.media_folder = "/games/morv/media/";
  EXPECT_EQ(ResolveResFile(paths, "/data/font.res"), "/data/font.res");
  EXPECT_EQ(ResolveResFile(paths, "C:\\Game\\font.res"), "C:\\Game\\font.res");
  EXPECT_EQ(ResolveResFile(paths, "font.res"), "/games/morv/media/font.res");
  EXPECT_EQ(ResolveResFile(paths, "sub/font.res"), "/games/morv/media/sub/font.res");
  EXPECT_EQ(ResolveResFile(paths, "\\\\server\\share\\x.res"),
            "/games/morv/media/\\\\server\\share\\x.res");
  EXPECT_EQ(ResolveResFile(paths, "C:font.res"), "/games/morv/media/C:font.res");
  // A forward slash after the drive letter does not make the name absolute, so it is appended like
  // any relative name.
  EXPECT_EQ(ResolveResFile(paths, "C:/Game/font.res"), "/games/morv/media/C:/Game/font.res");
  EXPECT_EQ(ResolveResFile(paths, ""), "/games/morv/media/");
  // With no media folder, a relative name comes back unchanged rather than being rooted anywhere.
  paths.media_folder = "";
  EXPECT_EQ(ResolveResFile(paths, "font.res"), "font.res");
}

// Relative paths are joined onto the executable's folder, "/opt/t/", and ".." is not collapsed. An
// empty path stays empty rather than becoming the folder.
TEST(ResolveSettingsPath, RelativeFontFilesAreBesideTheSettingsFile) {
  const ToolPaths paths = PathsOfExecutable("/opt/t/talvofont");
  EXPECT_EQ(ResolveSettingsPath(paths, ""), "");
  EXPECT_EQ(ResolveSettingsPath(paths, "/usr/share/fonts/a.ttf"), "/usr/share/fonts/a.ttf");
  EXPECT_EQ(ResolveSettingsPath(paths, "fonts/a.ttc"), "/opt/t/fonts/a.ttc");
  EXPECT_EQ(ResolveSettingsPath(paths, "../a.ttf"), "/opt/t/../a.ttf");
}

}  // namespace
}  // namespace talvo
