// A clean locale environment for the code page tests: nothing that picks the
// ANSI code page is set unless a test sets it, and all is put back after.
#pragma once

#include "support/test_support.h"

namespace talvo {

struct CleanLocale {
  talvo_test::EnvOverride acp{"TALVOFONT_ACP", nullptr};
  talvo_test::EnvOverride all{"LC_ALL", nullptr};
  talvo_test::EnvOverride ctype{"LC_CTYPE", nullptr};
  talvo_test::EnvOverride lang{"LANG", nullptr};
};

}  // namespace talvo
