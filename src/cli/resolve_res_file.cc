/*
 * Turns names from the command line and the settings file into paths: a relative ResFile goes
 * under the media folder, a relative settings path goes beside the settings file, and a search
 * note explains a miss that an empty media folder left to the current folder.
 */
#include "cli/resolve_res_file.h"

#include "os/path_rules.h"

namespace talvo {

std::string ResolveResFile(const ToolPaths& paths, const std::string& name) {
  // No separator is added here, so an empty media_folder leaves the name relative to the current
  // folder, the case ResFileSearchNote reports.
  return IsAbsolutePath(name) ? name : paths.media_folder + name;
}

std::string ResolveSettingsPath(const ToolPaths& paths, const std::string& name) {
  if (name.empty() || IsAbsolutePath(name)) return name;
  return paths.settings_file.substr(0, FolderPartLength(paths.settings_file)) + name;
}

std::string ResFileSearchNote(const ToolPaths& paths, const std::string& name) {
  if (IsAbsolutePath(name) || !paths.media_folder.empty()) return std::string();
  return "Default in [Path] of " + paths.settings_file + " is empty (-p sets it), so " + name +
         " was looked for in the current folder, not in the game's media folder";
}

}  // namespace talvo
