/*
 * Builds the paths of a run by joining strings: the executable's folder with a trailing separator,
 * the settings file beside it, and a "media" folder under the install folder that the settings
 * name.
 */
#include "settings/paths.h"

#include "os/path_rules.h"

namespace talvo {

std::string FolderOfExecutable(const std::string& exe_path) {
  std::string folder = exe_path.substr(0, FolderPartLength(exe_path));
  // A folder part that ends in a drive's colon ("C:") still gets its separator.
  if (folder.empty() || !IsFolderSeparator(folder.back())) folder += FolderSeparator();
  return folder;
}

std::string MediaFolderFor(const std::string& install_folder) {
  // An empty install folder gives no media folder rather than a bare "media" folder, so an unset
  // Path/Default leaves media_folder empty.
  if (install_folder.empty()) return std::string();
  std::string folder = install_folder;
  if (!IsFolderSeparator(folder.back())) folder += FolderSeparator();
  return folder + "media" + FolderSeparator();
}

std::string MediaFolderOf(const Settings& settings) {
  return MediaFolderFor(ReadText(settings, "Path", "Default", ""));
}

ToolPaths PathsOfExecutable(const std::string& exe_path) {
  ToolPaths paths;
  paths.exe_folder = FolderOfExecutable(exe_path);
  paths.settings_file = paths.exe_folder + "TalvoFont.ini";
  return paths;
}

}  // namespace talvo
