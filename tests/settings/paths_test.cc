#include "settings/paths.h"

#include <gtest/gtest.h>

#include "settings/settings_file.h"
#include "support/test_support.h"

namespace talvo {
namespace {

TEST(Paths, ExecutableFolderEndsInOneSlash) {
  EXPECT_EQ(FolderOfExecutable("/opt/tools/talvofont"), "/opt/tools/");
  EXPECT_EQ(FolderOfExecutable("/talvofont"), "/");
  EXPECT_EQ(FolderOfExecutable("/a b/\xB0\xA1/talvofont"), "/a b/\xB0\xA1/");
}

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
  EXPECT_EQ(LoadMediaFolder(), "");  // no file
  Ini("[Other]\r\nDefault=/x\r\n");
  EXPECT_EQ(LoadMediaFolder(), "");  // no Path section
  Ini("[Path]\r\nDefault=\r\n");
  EXPECT_EQ(LoadMediaFolder(), "");
  Ini("[path]\r\ndefault = /games/morv \r\n");
  EXPECT_EQ(LoadMediaFolder(), "/games/morv/media/");
}

TEST_F(SettingsFixture, IntegerKeysFallBackToTheirDefault) {
  Ini("[R]\r\nSL=0x20\r\nST=$20\r\nSR=x20\r\nSB=32px\r\nsx=2147483648\r\nsy=\r\nsw= -5 \r\n");
  EXPECT_EQ(ReadInt("R", "SL", 1), 32);
  EXPECT_EQ(ReadInt("R", "ST", 1), 32);
  EXPECT_EQ(ReadInt("R", "SR", 1), 32);
  EXPECT_EQ(ReadInt("R", "SB", 1), 1);
  EXPECT_EQ(ReadInt("R", "sx", 1), 1);
  EXPECT_EQ(ReadInt("R", "sy", 1), 1);
  EXPECT_EQ(ReadInt("R", "sw", 1), -5);
  EXPECT_EQ(ReadInt("R", "missing", 9), 9);
}

TEST_F(SettingsFixture, TextKeyPresentButEmptyIsNotTheDefault) {
  Ini("[Style]\r\nname=\r\n");
  EXPECT_EQ(ReadText("Style", "name", "Tahoma"), "");
  EXPECT_EQ(ReadText("Style", "other", "Tahoma"), "Tahoma");
  EXPECT_EQ(ReadText("Nope", "name", "Tahoma"), "Tahoma");
}

TEST_F(SettingsFixture, CopyRectReadsEightKeysWithDefaults) {
  Ini("[Rect]\r\nSR=32\r\n");
  CopyRectSettings r = ReadCopyRect("Rect");
  EXPECT_EQ((std::vector<int32_t>{r.SL, r.ST, r.SR, r.SB, r.sx, r.sy, r.sw, r.sh}),
            (std::vector<int32_t>{0, 0, 32, 48, 0, 0, 48, 48}));
  Ini("[Rect]\r\nSL=1\r\nST=2\r\nSR=3\r\nSB=4\r\nsx=5\r\nsy=6\r\nsw=7\r\nsh=8\r\n");
  r = ReadCopyRect("rect");
  EXPECT_EQ((std::vector<int32_t>{r.SL, r.ST, r.SR, r.SB, r.sx, r.sy, r.sw, r.sh}),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace talvo
