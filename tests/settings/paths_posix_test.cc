// Folders by the Linux rules: '/' separates them.
#include "settings/paths.h"

#include <gtest/gtest.h>

#include "settings/settings_file.h"

#include "support/test_support.h"

namespace talvo {
namespace {

TEST(Paths, MediaFolderFromInstallFolder) {
  EXPECT_EQ(MediaFolderFor(""), "");
  EXPECT_EQ(MediaFolderFor("/games/morv"), "/games/morv/media/");
  EXPECT_EQ(MediaFolderFor("/games/morv/"), "/games/morv/media/");
  EXPECT_EQ(MediaFolderFor("/"), "/media/");
}

struct SettingsFixture : testing::Test {
  talvo_test::TempDir dir;
  void SetUp() override { SetPathsForTesting(dir.path + "/", ""); }
  void Ini(const std::string& text) { talvo_test::WriteText(SettingsFile(), text); }
};

TEST_F(SettingsFixture, MediaFolderFromSettings) {
  EXPECT_EQ(MediaFolderOf(LoadSettings()), "");  // no file
  Ini("[Other]\r\nDefault=/x\r\n");
  EXPECT_EQ(MediaFolderOf(LoadSettings()), "");  // no Path section
  Ini("[Path]\r\nDefault=\r\n");
  EXPECT_EQ(MediaFolderOf(LoadSettings()), "");
  Ini("[path]\r\ndefault = /games/morv \r\n");
  EXPECT_EQ(MediaFolderOf(LoadSettings()), "/games/morv/media/");
}

}  // namespace
}  // namespace talvo
