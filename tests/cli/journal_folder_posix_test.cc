// The folders the environment names, read once at start by the command line.
#include "cli/journal_folder.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::EnvOverride;

// WINEPREFIX is used exactly as given when it is set and non-empty; otherwise HOME with "/.wine"
// appended is used. With neither, the result is empty. For example, the pair "" and "/home/me"
// gives "/home/me/.wine", because an empty prefix falls back like an unset one.
TEST(UserFolders, WinePrefixFromPrefixOrHome) {
  struct Case {
    const char* prefix;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/pfx", "/home/me", "/pfx"},
      {"/pfx//", nullptr, "/pfx//"},  // trailing '/'s are the registry reader's to drop
      {nullptr, "/home/me", "/home/me/.wine"},
      {"", "/home/me", "/home/me/.wine"},
      {nullptr, nullptr, ""},
      {"", "", ""},
  };
  // Both overrides are declared inside the loop, so each case sets its own pair before the call.
  for (const Case& c : cases) {
    EnvOverride prefix("WINEPREFIX", c.prefix);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(UserWinePrefix(), c.expected)
        << (c.prefix ? c.prefix : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

// XDG_STATE_HOME counts only when it starts with '/'; a relative value falls back to HOME plus
// "/.local/state". Either base then gets "/talvofont/journals" appended. A relative or unset HOME
// gives an empty result, so no folder is built from a relative path.
TEST(UserFolders, JournalFolderFromStateOrHome) {
  struct Case {
    const char* state;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/st", "/home/me", "/st/talvofont/journals"},
      {"relative", "/home/me", "/home/me/.local/state/talvofont/journals"},
      {nullptr, "/home/me", "/home/me/.local/state/talvofont/journals"},
      {nullptr, "relative", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    EnvOverride state("XDG_STATE_HOME", c.state);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(UserJournalFolder(), c.expected) << (c.state ? c.state : "(unset)");
  }
}

}  // namespace
}  // namespace talvo
