/*
 * Checks that CodeTablePath puts a relative name, backslashed subfolders kept, under CodeTable in
 * the given Windows folder.
 */
#include "fontsheet/code_table.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(CodeTable, PathIsInsideTheExecutablesFolder) {
  EXPECT_EQ(CodeTablePath("C:\\Talvo\\", "gb2312.bin"), "C:\\Talvo\\CodeTable\\gb2312.bin");
  EXPECT_EQ(CodeTablePath("C:\\Talvo\\", "sub\\x"), "C:\\Talvo\\CodeTable\\sub\\x");
}

}  // namespace
}  // namespace talvo
