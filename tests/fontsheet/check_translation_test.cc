// The pieces of the translation check that need no font or sheet: the files
// of a folder in name order, and the default names of its files.
#include "fontsheet/check_translation.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "os/path_rules.h"

#include "support/test_support.h"

namespace talvo {
namespace {

TEST(CheckTranslation, FilesBelowAFolderInNameOrder) {
  talvo_test::TempDir dir;
  for (const char* folder : {"b", "b/deep", "empty"})
    std::filesystem::create_directory(dir.File(folder));
  for (const char* file : {"c.txt", "a.txt", "b/z.txt", "b/deep/y.txt", "B.txt"})
    talvo_test::WriteText(dir.File(file), "x");
  const std::string s(1, FolderSeparator());
  EXPECT_EQ(FilesBelow(dir.path),
            (std::vector<std::string>{"B.txt", "a.txt", "b" + s + "deep" + s + "y.txt",
                                      "b" + s + "z.txt", "c.txt"}));
  EXPECT_TRUE(FilesBelow(dir.File("none")).empty());
}

TEST(CheckTranslation, DefaultPrefix) {
  EXPECT_EQ(DefaultTranslationPrefix("font.bmp"), "font-translation");
  EXPECT_EQ(DefaultTranslationPrefix("dir/Font.BMP"), "dir/Font-translation");
  EXPECT_EQ(DefaultTranslationPrefix("font.png"), "font.png-translation");
}

}  // namespace
}  // namespace talvo
