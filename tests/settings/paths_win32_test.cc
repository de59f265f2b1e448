// Folders by the Windows rules: '\\' and '/' separate them, a drive's colon
// ends a folder part, and the separator written is '\\'.
#include "settings/paths.h"

#include <gtest/gtest.h>

#include "settings/settings_file.h"

#include "support/settings_fixture.h"

namespace talvo {
namespace {

// The folder keeps its separators exactly as written, mixed ones included. A drive colon with no
// separator, as in "C:talvofont.exe", gets a '\\' added to give "C:\\". A bare file name gives
// "\\".
TEST(Paths, ExecutableFolderByTheWindowsRules) {
  struct Case {
    const char* exe;
    const char* folder;
  } cases[] = {
      {"C:\\Tools\\talvofont.exe", "C:\\Tools\\"},
      {"C:\\talvofont.exe", "C:\\"},
      {"C:/Tools/talvofont.exe", "C:/Tools/"},
      {"C:\\Tools/sub\\talvofont.exe", "C:\\Tools/sub\\"},
      {"\\\\server\\share\\talvofont.exe", "\\\\server\\share\\"},
      {"C:talvofont.exe", "C:\\"},
      {"talvofont.exe", "\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderOfExecutable(c.exe), c.folder) << c.exe;
}

// Only the appended part uses '\\', so "C:/Games/Morv/" keeps its forward slashes and gains
// "media\\". A trailing separator is never doubled.
TEST(Paths, MediaFolderGetsBackslashes) {
  EXPECT_EQ(MediaFolderFor(""), "");
  EXPECT_EQ(MediaFolderFor("C:\\Games\\Morv"), "C:\\Games\\Morv\\media\\");
  EXPECT_EQ(MediaFolderFor("C:\\Games\\Morv\\"), "C:\\Games\\Morv\\media\\");
  EXPECT_EQ(MediaFolderFor("C:/Games/Morv/"), "C:/Games/Morv/media\\");
  EXPECT_EQ(MediaFolderFor("D:\\"), "D:\\media\\");
}

// The settings file name is joined straight onto the folder, which already ends in a separator.
TEST(Paths, SettingsFileBesideTheExecutable) {
  EXPECT_EQ(PathsOfExecutable("C:\\Tools\\talvofont.exe").settings_file,
            "C:\\Tools\\TalvoFont.ini");
  EXPECT_EQ(PathsOfExecutable("C:\\talvofont.exe").settings_file, "C:\\TalvoFont.ini");
}

using talvo_test::SettingsFixture;

// Here too the case-insensitive section and key and the trimmed value lead to a backslashed media
// folder.
TEST_F(SettingsFixture, MediaFolderFromSettings) {
  Ini("[path]\r\ndefault = C:\\Games\\Morv \r\n");
  EXPECT_EQ(MediaFolderOf(Load()), "C:\\Games\\Morv\\media\\");
}

}  // namespace
}  // namespace talvo
