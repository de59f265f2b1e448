#include "cli/resolve_res_file.h"

#include "os/path_rules.h"

#include "settings/paths.h"

namespace talvo {

std::string ResolveResFile(const std::string& name) {
  return IsAbsolutePath(name) ? name : MediaFolder() + name;
}

std::string ResFileSearchNote(const std::string& name) {
  if (IsAbsolutePath(name) || !MediaFolder().empty()) return std::string();
  return "Default in [Path] of " + SettingsFile() + " is empty (-p sets it), so " + name +
         " was looked for in the current folder, not in the game's media folder";
}

}  // namespace talvo
