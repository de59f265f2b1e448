#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include "settings/paths.h"

#include "support/test_support.h"

namespace talvo {
namespace {

struct SettingsFileFixture : testing::Test {
  talvo_test::TempDir dir;
  void SetUp() override { SetPathsForTesting(dir.path + "/", ""); }
  void Ini(const std::string& text) { talvo_test::WriteText(SettingsFile(), text); }
};

TEST_F(SettingsFileFixture, ReadOnceThenLookedUpInMemory) {
  Settings missing = LoadSettings();
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(ReadText(missing, "Path", "Default", "def"), "def");
  Ini("[Path]\r\nDefault=/game\r\n");
  Settings settings = LoadSettings();
  EXPECT_TRUE(settings.found);
  Ini("[Path]\r\nDefault=/changed\r\n");
  EXPECT_EQ(ReadText(settings, "Path", "Default", ""), "/game");
  EXPECT_TRUE(HasSection(settings, "path"));
  EXPECT_FALSE(HasSection(settings, "Other"));
}

TEST(SettingsFile, IntegerKeysFallBackToTheirDefault) {
  Settings s = SettingsFromText(
      "[R]\r\nSL=0x20\r\nST=$20\r\nSR=x20\r\nSB=32px\r\nsx=2147483648\r\nsy=\r\nsw= -5 \r\n");
  EXPECT_EQ(ReadInt(s, "R", "SL", 1), 32);
  EXPECT_EQ(ReadInt(s, "R", "ST", 1), 32);
  EXPECT_EQ(ReadInt(s, "R", "SR", 1), 32);
  EXPECT_EQ(ReadInt(s, "R", "SB", 1), 1);
  EXPECT_EQ(ReadInt(s, "R", "sx", 1), 1);
  EXPECT_EQ(ReadInt(s, "R", "sy", 1), 1);
  EXPECT_EQ(ReadInt(s, "R", "sw", 1), -5);
  EXPECT_EQ(ReadInt(s, "R", "missing", 9), 9);
}

TEST(SettingsFile, TextKeyPresentButEmptyIsNotTheDefault) {
  Settings s = SettingsFromText("[Style]\r\nname=\r\n");
  EXPECT_EQ(ReadText(s, "Style", "name", "Tahoma"), "");
  EXPECT_EQ(ReadText(s, "Style", "other", "Tahoma"), "Tahoma");
  EXPECT_EQ(ReadText(s, "Nope", "name", "Tahoma"), "Tahoma");
}

}  // namespace
}  // namespace talvo
