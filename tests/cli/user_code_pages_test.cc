// The run's code pages as the environment sets them, read once at start.
#include "cli/user_code_pages.h"

#include <gtest/gtest.h>

#include "base/errors.h"

#include "text/clean_locale.h"

#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::EnvOverride;

TEST(UserCodePages, OverrideIsReadAndABadOneKeptForTheFirstQuestion) {
  CleanLocale clean;
  {
    EnvOverride acp("TALVOFONT_ACP", "1250");
    EXPECT_EQ(AnsiCodePage(UserCodePages()), 1250);
    EXPECT_EQ(OemCodePage(UserCodePages()), 852);
  }
  EnvOverride acp("TALVOFONT_ACP", "12x");
  const SystemCodePages pages = UserCodePages();  // reading the environment never fails
  EXPECT_TRUE(pages.override_invalid);
  EXPECT_EQ(pages.override_text, "12x");
  EXPECT_THROW(AnsiCodePage(pages), Error);
}

}  // namespace
}  // namespace talvo
