// The ANSI and OEM code pages are the system's unless TALVOFONT_ACP names one.
#include "text/code_page.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(CodePage, SystemCodePagesAndOverride) {
  // The locale name is the POSIX systems' own; Windows asks the system.
  const SystemCodePages system = SystemCodePagesFor("", "ja_JP.UTF-8");
  EXPECT_EQ(AnsiCodePage(system), static_cast<int>(GetACP()));
  EXPECT_EQ(OemCodePage(system), static_cast<int>(GetOEMCP()));
  const SystemCodePages eastern = SystemCodePagesFor("1250", "");
  EXPECT_EQ(AnsiCodePage(eastern), 1250);
  EXPECT_EQ(OemCodePage(eastern), 852);
  const SystemCodePages chinese = SystemCodePagesFor("936", "");
  EXPECT_EQ(AnsiCodePage(chinese), 936);
  EXPECT_EQ(OemCodePage(chinese), 936);
}

}  // namespace
}  // namespace talvo
