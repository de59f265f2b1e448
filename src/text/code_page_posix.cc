// The system code pages on a POSIX system: there is no system code page, so
// the ANSI code page comes from the locale variables, as Windows derives it
// from the system locale.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/errors.h"
#include "text/code_page.h"

namespace talvo {

namespace {

// Code page numbers are 16-bit on the system whose numbering we follow.
constexpr long kMaxCodePage = 65535;

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

int ParseCodePageOverride(const char* text) {
  bool all_digits = text[std::strspn(text, "0123456789")] == '\0';
  errno = 0;
  long value = all_digits ? std::strtol(text, nullptr, 10) : 0;
  if (!all_digits || errno != 0 || value < 1 || value > kMaxCodePage) {
    throw CodePageError(std::string("TALVOFONT_ACP is not a code page number: \"") + text + "\"");
  }
  return static_cast<int>(value);
}

}  // namespace

int AnsiCodePage() {
  if (const char* acp = NonEmptyEnv("TALVOFONT_ACP")) return ParseCodePageOverride(acp);
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (const char* locale = NonEmptyEnv(name)) return CodePageOfLocale(locale);
  }
  return 1252;
}

int OemCodePage() { return OemCodePageFor(AnsiCodePage()); }

}  // namespace talvo
