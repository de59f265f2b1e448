// Windows path rules: '\' and '/' both end a folder name, and a path text is
// in the ANSI code page, whose double-byte characters may carry a '\' as
// their second byte.
#include "os/path_rules.h"

#include <windows.h>

namespace talvo {

char FolderSeparator() { return '\\'; }

bool IsFolderSeparator(char c) { return c == '\\' || c == '/'; }

size_t FolderPartLength(const std::string& path) {
  size_t length = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (IsFolderSeparator(c) || c == ':') length = i + 1;
    else if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < path.size()) ++i;
  }
  return length;
}

bool IsAbsolutePath(const std::string& name) {
  bool drive = name.size() >= 3 && name[1] == ':' && IsFolderSeparator(name[2]);
  bool unc = name.size() >= 2 && IsFolderSeparator(name[0]) && IsFolderSeparator(name[1]);
  return drive || unc;
}

}  // namespace talvo
