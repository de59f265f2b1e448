// The system code pages on a POSIX system: there is no system code page, so
// the ANSI code page comes from the locale variables, as Windows derives it
// from the system locale.
#include "text/code_page.h"

#include <cstdlib>

namespace talvo {

namespace {

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

int AnsiCodePage() {
  int code_page = 0;
  if (CodePageOverride(code_page)) return code_page;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (const char* locale = NonEmptyEnv(name)) return CodePageOfLocale(locale);
  }
  return 1252;
}

int OemCodePage() { return OemCodePageFor(AnsiCodePage()); }

}  // namespace talvo
