// The system code pages on Windows: the system locale's, unless TALVOFONT_ACP
// names another (for a user whose locale differs from the game's).
#include "text/code_page.h"

#include <windows.h>

namespace talvo {

int AnsiCodePage() {
  int code_page = 0;
  return CodePageOverride(code_page) ? code_page : static_cast<int>(GetACP());
}

int OemCodePage() {
  int code_page = 0;
  return CodePageOverride(code_page) ? OemCodePageFor(code_page) : static_cast<int>(GetOEMCP());
}

}  // namespace talvo
