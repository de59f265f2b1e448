/*
 * Checks that the executable's folder keeps one trailing separator and passes spaces and non-ASCII
 * bytes through unchanged.
 */
#include "settings/paths.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(Paths, ExecutableFolderEndsInOneSlash) {
  EXPECT_EQ(FolderOfExecutable("/opt/tools/talvofont"), "/opt/tools/");
  EXPECT_EQ(FolderOfExecutable("/talvofont"), "/");
  EXPECT_EQ(FolderOfExecutable("/a b/\xB0\xA1/talvofont"), "/a b/\xB0\xA1/");
}

}  // namespace
}  // namespace talvo
