// The system code pages on a POSIX system: there is no system code page, so
// the ANSI code page comes from the locale, as Windows derives it from the
// system locale.
#include "text/code_page.h"

namespace talvo {

SystemCodePages SystemCodePagesOfLocale(const std::string& locale_name) {
  SystemCodePages pages;
  pages.ansi = CodePageOfLocale(locale_name);
  pages.oem = OemCodePageFor(pages.ansi);
  return pages;
}

}  // namespace talvo
