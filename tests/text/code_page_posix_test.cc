// The ANSI code page from the locale, as Linux has no system code page.
#include "text/code_page.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(CodePage, LocaleGivesTheSystemCodePagesUnlessOverridden) {
  struct Case {
    const char* acp;
    const char* locale;
    int ansi;
    int oem;
  } cases[] = {
      {"", "", 1252, 437},
      {"", "ru_RU.UTF-8", 1251, 866},
      {"", "ja_JP.UTF-8", 932, 932},
      {"", "zh_TW.UTF-8", 950, 950},
      {"1250", "zh_TW.UTF-8", 1250, 852},
  };
  for (const Case& c : cases) {
    const SystemCodePages pages = SystemCodePagesFor(c.acp, c.locale);
    EXPECT_EQ(AnsiCodePage(pages), c.ansi) << c.acp << " " << c.locale;
    EXPECT_EQ(OemCodePage(pages), c.oem) << c.acp << " " << c.locale;
  }
}

}  // namespace
}  // namespace talvo
