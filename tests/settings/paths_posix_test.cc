// Folders by the Linux rules: '/' separates them.
#include "settings/paths.h"

#include <gtest/gtest.h>

#include "settings/settings_file.h"

#include "support/settings_fixture.h"

namespace talvo {
namespace {

// The install folder gets exactly one '/' before "media/", whether or not it already ends in one.
// An empty install folder yields an empty media folder rather than "media/".
TEST(Paths, MediaFolderFromInstallFolder) {
  EXPECT_EQ(MediaFolderFor(""), "");
  EXPECT_EQ(MediaFolderFor("/games/morv"), "/games/morv/media/");
  EXPECT_EQ(MediaFolderFor("/games/morv/"), "/games/morv/media/");
  EXPECT_EQ(MediaFolderFor("/"), "/media/");
}

// The folder is everything up to and including the last '/', and TalvoFont.ini is put there.
// PathsOfExecutable itself leaves media_folder empty.
TEST(Paths, SettingsFileBesideTheExecutable) {
  const ToolPaths paths = PathsOfExecutable("/opt/talvo/talvofont");
  EXPECT_EQ(paths.exe_folder, "/opt/talvo/");
  EXPECT_EQ(paths.settings_file, "/opt/talvo/TalvoFont.ini");
  EXPECT_EQ(paths.media_folder, "");
  EXPECT_EQ(PathsOfExecutable("/talvofont").settings_file, "/TalvoFont.ini");
}

using talvo_test::SettingsFixture;

// A missing file, a missing section and an empty value all give "". Section and key names match
// regardless of case, and the value's outer blanks are trimmed before "media/" is added.
TEST_F(SettingsFixture, MediaFolderFromSettings) {
  EXPECT_EQ(MediaFolderOf(Load()), "");  // no file
  Ini("[Other]\r\nDefault=/x\r\n");
  EXPECT_EQ(MediaFolderOf(Load()), "");  // no Path section
  Ini("[Path]\r\nDefault=\r\n");
  EXPECT_EQ(MediaFolderOf(Load()), "");
  Ini("[path]\r\ndefault = /games/morv \r\n");
  EXPECT_EQ(MediaFolderOf(Load()), "/games/morv/media/");
}

}  // namespace
}  // namespace talvo
