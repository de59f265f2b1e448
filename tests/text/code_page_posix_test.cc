// The ANSI code page from the locale variables, as Linux has no system code page.
#include "text/code_page.h"

#include <gtest/gtest.h>

#include "text/clean_locale.h"

#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::EnvOverride;

TEST(CodePage, LocaleVariablesInOrderAndOverride) {
  CleanLocale clean;
  EXPECT_EQ(AnsiCodePage(), 1252);
  EnvOverride lang("LANG", "ru_RU.UTF-8");
  EXPECT_EQ(AnsiCodePage(), 1251);
  EnvOverride ctype("LC_CTYPE", "ja_JP.UTF-8");
  EXPECT_EQ(AnsiCodePage(), 932);
  EnvOverride all("LC_ALL", "");  // empty counts as unset
  EXPECT_EQ(AnsiCodePage(), 932);
  EnvOverride all2("LC_ALL", "zh_TW.UTF-8");
  EXPECT_EQ(AnsiCodePage(), 950);
  EXPECT_EQ(OemCodePage(), 950);
  EnvOverride acp("TALVOFONT_ACP", "1250");
  EXPECT_EQ(AnsiCodePage(), 1250);
  EXPECT_EQ(OemCodePage(), 852);
}

}  // namespace
}  // namespace talvo
