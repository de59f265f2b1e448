#include "fontsheet/code_table.h"

#include <gtest/gtest.h>

#include "settings/paths.h"

namespace talvo {
namespace {

TEST(CodeTable, PathIsInsideTheExecutablesFolder) {
  SetPathsForTesting("/opt/talvo/", "/games/media/");
  EXPECT_EQ(CodeTablePath("gb2312.bin"), "/opt/talvo/CodeTable/gb2312.bin");
  EXPECT_EQ(CodeTablePath("sub/x"), "/opt/talvo/CodeTable/sub/x");
}

}  // namespace
}  // namespace talvo
