#include "fontsheet/code_table.h"

#include <gtest/gtest.h>

#include "settings/paths.h"

namespace talvo {
namespace {

TEST(CodeTable, PathIsInsideTheExecutablesFolder) {
  SetPathsForTesting("C:\\Talvo\\", "D:\\Games\\media\\");
  EXPECT_EQ(CodeTablePath("gb2312.bin"), "C:\\Talvo\\CodeTable\\gb2312.bin");
  EXPECT_EQ(CodeTablePath("sub\\x"), "C:\\Talvo\\CodeTable\\sub\\x");
}

}  // namespace
}  // namespace talvo
