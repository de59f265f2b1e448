/*
 * Checks that CodeTablePath puts a relative name, subfolders kept, under CodeTable in the given
 * POSIX folder.
 */
#include "fontsheet/code_table.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(CodeTable, PathIsInsideTheExecutablesFolder) {
  EXPECT_EQ(CodeTablePath("/opt/talvo/", "gb2312.bin"), "/opt/talvo/CodeTable/gb2312.bin");
  EXPECT_EQ(CodeTablePath("/opt/talvo/", "sub/x"), "/opt/talvo/CodeTable/sub/x");
}

}  // namespace
}  // namespace talvo
