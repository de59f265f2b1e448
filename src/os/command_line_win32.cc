// GetCommandLineW, not the C library's argv: the narrow argv holds each name
// in the ANSI code page, where characters outside it are lost as '?'.
#include "os/command_line.h"

#include <windows.h>

namespace talvo {

bool RawCommandLine(std::u16string& line) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");
  const wchar_t* raw = GetCommandLineW();
  line = raw == nullptr ? std::u16string() : std::u16string(reinterpret_cast<const char16_t*>(raw));
  return true;
}

}  // namespace talvo
