// The system code pages on Windows: the system locale's, which the system
// keeps (the locale name of the POSIX systems is not used).
#include "text/code_page.h"

#include <windows.h>

namespace talvo {

SystemCodePages SystemCodePagesOfLocale(const std::string&) {
  SystemCodePages pages;
  pages.ansi = static_cast<int>(GetACP());
  pages.oem = static_cast<int>(GetOEMCP());
  return pages;
}

}  // namespace talvo
