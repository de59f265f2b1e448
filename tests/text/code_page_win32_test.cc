// The ANSI and OEM code pages are the system's unless TALVOFONT_ACP names one.
#include "text/code_page.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::EnvOverride;

TEST(CodePage, SystemCodePagesAndOverride) {
  {
    EnvOverride acp("TALVOFONT_ACP", nullptr);
    EXPECT_EQ(AnsiCodePage(), static_cast<int>(GetACP()));
    EXPECT_EQ(OemCodePage(), static_cast<int>(GetOEMCP()));
  }
  EnvOverride acp("TALVOFONT_ACP", "1250");
  EXPECT_EQ(AnsiCodePage(), 1250);
  EXPECT_EQ(OemCodePage(), 852);
  EnvOverride cjk("TALVOFONT_ACP", "936");
  EXPECT_EQ(AnsiCodePage(), 936);
  EXPECT_EQ(OemCodePage(), 936);
}

}  // namespace
}  // namespace talvo
