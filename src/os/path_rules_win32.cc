// Windows path rules: '\' and '/' both end a folder name. Paths are UTF-8
// inside the tool, where no byte of a character beyond ASCII is a '\', a '/'
// or a ':', so the bytes are stepped one by one.
#include "os/path_rules.h"

namespace talvo {

char FolderSeparator() { return '\\'; }

bool IsFolderSeparator(char c) { return c == '\\' || c == '/'; }

size_t FolderPartLength(const std::string& path) {
  size_t length = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (IsFolderSeparator(c) || c == ':') length = i + 1;
  }
  return length;
}

bool IsAbsolutePath(const std::string& name) {
  bool drive = name.size() >= 3 && name[1] == ':' && IsFolderSeparator(name[2]);
  bool unc = name.size() >= 2 && IsFolderSeparator(name[0]) && IsFolderSeparator(name[1]);
  return drive || unc;
}

}  // namespace talvo
