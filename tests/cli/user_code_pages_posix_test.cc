// The ANSI code page from the locale variables, as Linux has no system code page.
#include "cli/user_code_pages.h"

#include <gtest/gtest.h>

#include "text/clean_locale.h"

#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::EnvOverride;

TEST(UserCodePages, LocaleVariablesInOrderAndOverride) {
  CleanLocale clean;
  EXPECT_EQ(AnsiCodePage(UserCodePages()), 1252);
  EnvOverride lang("LANG", "ru_RU.UTF-8");
  EXPECT_EQ(AnsiCodePage(UserCodePages()), 1251);
  EnvOverride ctype("LC_CTYPE", "ja_JP.UTF-8");
  EXPECT_EQ(AnsiCodePage(UserCodePages()), 932);
  EnvOverride all("LC_ALL", "");  // empty counts as unset
  EXPECT_EQ(AnsiCodePage(UserCodePages()), 932);
  EnvOverride all2("LC_ALL", "zh_TW.UTF-8");
  EXPECT_EQ(AnsiCodePage(UserCodePages()), 950);
  EXPECT_EQ(OemCodePage(UserCodePages()), 950);
  EnvOverride acp("TALVOFONT_ACP", "1250");
  EXPECT_EQ(AnsiCodePage(UserCodePages()), 1250);
  EXPECT_EQ(OemCodePage(UserCodePages()), 852);
  EnvOverride empty("TALVOFONT_ACP", "");  // empty counts as unset
  EXPECT_EQ(AnsiCodePage(UserCodePages()), 950);
}

}  // namespace
}  // namespace talvo
