#include "text/face_table.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace talvo {
namespace {

size_t PlaceOf(const std::vector<std::string>& families, const std::string& family) {
  return static_cast<size_t>(std::find(families.begin(), families.end(), family) -
                             families.begin());
}

TEST(FaceTable, ScriptOfCodePage) {
  struct Case {
    int code_page;
    Script script;
  } cases[] = {{932, Script::kJapanese},
               {949, Script::kKorean},
               {1361, Script::kKorean},
               {950, Script::kTraditionalChinese},
               {936, Script::kSimplifiedChinese},
               {1252, Script::kLatin},
               {1251, Script::kLatin},
               {42, Script::kLatin}};
  for (const Case& c : cases) EXPECT_EQ(ScriptOfCodePage(c.code_page), c.script) << c.code_page;
}

// The packages the setup script installs for the Linux build: the words of
// its `packages=(...)` list that follows the `else`.
std::vector<std::string> SetupPackages() {
  const std::string script = talvo_test::ReadText(TALVO_DEPS_SCRIPT);
  std::vector<std::string> packages;
  const size_t branch = script.find("\nelse\n");
  const size_t open = script.find("packages=(", branch == std::string::npos ? 0 : branch);
  const size_t close = script.find(')', open);
  if (branch == std::string::npos || open == std::string::npos || close == std::string::npos)
    return packages;
  std::istringstream words(script.substr(open + 10, close - open - 10));
  for (std::string word; words >> word;) packages.push_back(word);
  return packages;
}

// The package named to a user who lacks a script's face is one the setup
// installs, so that the tests' own runs have every script.
TEST(FaceTable, PackagesForTheCjkScriptsAreThoseTheSetupInstalls) {
  const std::vector<std::string> installed = SetupPackages();
  ASSERT_FALSE(installed.empty()) << "no package list in " << TALVO_DEPS_SCRIPT;
  for (Script script : {Script::kJapanese, Script::kKorean, Script::kTraditionalChinese,
                        Script::kSimplifiedChinese}) {
    const std::string package = FacePackageForScript(script);
    EXPECT_FALSE(package.empty()) << static_cast<int>(script);
    EXPECT_NE(std::find(installed.begin(), installed.end(), package), installed.end())
        << package << " is not installed by " << TALVO_DEPS_SCRIPT;
  }
  EXPECT_STREQ(FacePackageForScript(Script::kLatin), "");
}

// What a user is told to install brings the face that the Linux settings file
// names for the script, and the Windows feature is the script's language's.
TEST(FaceTable, WhatBringsEachScriptsFaces) {
  struct Case {
    Script script;
    const char* family;
    const char* feature;
  } cases[] = {
      {Script::kJapanese, "IPAGothic", "Japanese Supplemental Fonts"},
      {Script::kKorean, "NanumGothic", "Korean Supplemental Fonts"},
      {Script::kTraditionalChinese, "AR PL UMing TW", "Chinese (Traditional) Supplemental Fonts"},
      {Script::kSimplifiedChinese, "WenQuanYi Zen Hei", "Chinese (Simplified) Supplemental Fonts"},
      {Script::kLatin, "", ""},
  };
  const std::string settings = talvo_test::ReadText(TALVO_LINUX_SETTINGS);
  for (const Case& c : cases) {
    EXPECT_STREQ(FamilyOfFacePackage(c.script), c.family) << ScriptName(c.script);
    EXPECT_STREQ(SupplementalFontsFeature(c.script), c.feature) << ScriptName(c.script);
    if (*c.family != '\0') {
      EXPECT_NE(settings.find(std::string("\nname=") + c.family + "\n"), std::string::npos)
          << c.family;
    }
  }
}

TEST(FaceTable, WindowsFacesKnowTheirScript) {
  struct Case {
    const char* name;
    Script script;
    bool known;
  } cases[] = {
      {"MingLiU", Script::kTraditionalChinese, true},
      {"\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94", Script::kTraditionalChinese,
       true},  // its local name
      {"ms gothic", Script::kJapanese, true},
      {"Gulim", Script::kKorean, true},
      {"SimSun", Script::kSimplifiedChinese, true},
      {"MingLiU", Script::kSimplifiedChinese, false},  // a face of another script
      {"IPAGothic", Script::kJapanese, false},         // not one of Windows' faces
      {"Tahoma", Script::kLatin, true},
      {"", Script::kKorean, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsWindowsFaceOfScript(c.name, c.script), c.known)
        << c.name << " " << ScriptName(c.script);
}

// Which stand-in comes before which, for a name and a script.
TEST(FaceTable, StandInsInOrderOfPreference) {
  struct Case {
    const char* name;
    Script script;
    const char* before;
    const char* after;
  } cases[] = {
      {"MS Gothic", Script::kJapanese, "Noto Sans CJK JP", "IPAGothic"},
      {"MS Gothic", Script::kJapanese, "IPAGothic", "IPAMincho"},
      {"ms  gothic", Script::kJapanese, "IPAGothic", "IPAMincho"},  // case and blanks ignored
      {"ＭＳ ゴシック", Script::kJapanese, "IPAGothic", "IPAMincho"},
      {"MS PGothic", Script::kJapanese, "IPAPGothic", "IPAGothic"},
      {"MS Mincho", Script::kJapanese, "IPAMincho", "IPAGothic"},
      {"Gulim", Script::kKorean, "NanumGothic", "NanumMyeongjo"},
      {"Batang", Script::kKorean, "NanumMyeongjo", "NanumGothic"},
      {"MingLiU", Script::kTraditionalChinese, "AR PL UMing TW", "WenQuanYi Zen Hei"},
      {"Microsoft JhengHei", Script::kTraditionalChinese, "Noto Sans CJK TC", "AR PL UMing TW"},
      {"SimHei", Script::kSimplifiedChinese, "WenQuanYi Zen Hei", "AR PL UMing CN"},
      {"SimSun", Script::kSimplifiedChinese, "AR PL UMing CN", "WenQuanYi Zen Hei"},
      {"KaiTi", Script::kSimplifiedChinese, "AR PL UKai CN", "AR PL UMing CN"},
      // The script's Windows faces come first: on Windows they are the ones installed.
      {"MS Gothic", Script::kJapanese, "MS Gothic", "Noto Sans CJK JP"},
      {"MS Mincho", Script::kJapanese, "Yu Mincho", "IPAMincho"},
      {"Gulim", Script::kKorean, "Malgun Gothic", "NanumGothic"},
      {"MingLiU", Script::kTraditionalChinese, "PMingLiU", "AR PL UMing TW"},
      {"SimHei", Script::kSimplifiedChinese, "Microsoft YaHei", "WenQuanYi Zen Hei"},
      {"Tahoma", Script::kKorean, "Dotum", "NanumGothic"},
      {"Verdana", Script::kLatin, "Tahoma", "DejaVu Sans"},
      // A face of another script gives way to the script's face of its design.
      {"Tahoma", Script::kJapanese, "IPAGothic", "IPAMincho"},
      {"Times New Roman", Script::kJapanese, "IPAMincho", "IPAGothic"},
      {"MS Gothic", Script::kSimplifiedChinese, "WenQuanYi Zen Hei", "AR PL UMing CN"},
      {"", Script::kKorean, "NanumGothic", "NanumMyeongjo"},
      {"No Such Face", Script::kTraditionalChinese, "Noto Sans CJK TC", "AR PL UMing TW"},
      // Latin text keeps a known name's own stand-ins.
      {"Tahoma", Script::kLatin, "DejaVu Sans", "Liberation Sans"},
      {"Arial", Script::kLatin, "Liberation Sans", "DejaVu Sans"},
      {"Courier New", Script::kLatin, "Liberation Mono", "DejaVu Sans Mono"},
      {"MS Gothic", Script::kLatin, "IPAGothic", "IPAMincho"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> families = StandInFamilies(c.name, c.script);
    size_t before = PlaceOf(families, c.before);
    size_t after = PlaceOf(families, c.after);
    EXPECT_LT(before, families.size()) << c.name << " " << ScriptName(c.script);
    EXPECT_LT(after, families.size()) << c.name << " " << ScriptName(c.script);
    EXPECT_LT(before, after) << c.name << " " << ScriptName(c.script);
  }
}

TEST(FaceTable, OnlyTheScriptsOwnFacesStandIn) {
  for (const std::string& family : StandInFamilies("MS Gothic", Script::kJapanese)) {
    EXPECT_EQ(family.find("Nanum"), std::string::npos) << family;
    EXPECT_EQ(family.find("WenQuanYi"), std::string::npos) << family;
  }
  for (const std::string& family : StandInFamilies("Gulim", Script::kKorean)) {
    EXPECT_EQ(family.find("IPA"), std::string::npos) << family;
  }
  // Unknown Latin names are left to fontconfig.
  EXPECT_TRUE(StandInFamilies("No Such Face", Script::kLatin).empty());
  EXPECT_TRUE(StandInFamilies("", Script::kLatin).empty());
  EXPECT_TRUE(ScriptFamilies(Script::kLatin).empty());
  // Every stand-in of a CJK script is one of the script's faces.
  std::vector<std::string> all = ScriptFamilies(Script::kKorean);
  for (const std::string& family : StandInFamilies("Batang", Script::kKorean)) {
    EXPECT_LT(PlaceOf(all, family), all.size()) << family;
  }
}

// The last resort for a character the script's faces lack: Latin faces for
// symbols, then the other scripts' faces, never the script's own again.
TEST(FaceTable, OtherScriptsFacesComeLast) {
  std::vector<std::string> others = OtherScriptFamilies(Script::kJapanese);
  EXPECT_LT(PlaceOf(others, "Tahoma"), PlaceOf(others, "SimSun"));
  EXPECT_LT(PlaceOf(others, "DejaVu Sans"), PlaceOf(others, "WenQuanYi Zen Hei"));
  EXPECT_LT(PlaceOf(others, "NanumGothic"), others.size());
  for (const std::string& family : ScriptFamilies(Script::kJapanese))
    EXPECT_EQ(PlaceOf(others, family), others.size()) << family;
  std::vector<std::string> for_latin = OtherScriptFamilies(Script::kLatin);
  EXPECT_LT(PlaceOf(for_latin, "Arial"), PlaceOf(for_latin, "MS Gothic"));
  EXPECT_LT(PlaceOf(for_latin, "MS Gothic"), for_latin.size());
}

TEST(FaceTable, FamilyNamesIgnoreCaseAndBlanks) {
  EXPECT_TRUE(SameFamilyName("WenQuanYi Zen Hei", "wenquanyi zenhei"));
  EXPECT_TRUE(SameFamilyName(" MS Gothic ", "MSGothic"));
  EXPECT_TRUE(SameFamilyName("", "  "));
  EXPECT_FALSE(SameFamilyName("DejaVu Sans", "DejaVu Sans Mono"));
  EXPECT_FALSE(SameFamilyName("IPAGothic", "IPAPGothic"));
  EXPECT_FALSE(SameFamilyName("Gulim", ""));
}

}  // namespace
}  // namespace talvo
