#include "os/path_rules.h"

namespace talvo {

char FolderSeparator() { return '/'; }

bool IsFolderSeparator(char c) { return c == '/'; }

size_t FolderPartLength(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// A drive path written on Windows (in a settings file or a script) stays as
// typed, as it would there.
bool IsAbsolutePath(const std::string& name) {
  return (!name.empty() && name[0] == '/') ||
         (name.size() >= 3 && name[1] == ':' && name[2] == '\\');
}

}  // namespace talvo
