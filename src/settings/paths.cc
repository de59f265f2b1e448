#include "settings/paths.h"

#include "os/file_io.h"
#include "os/path_rules.h"

#include "settings/settings_file.h"

namespace talvo {

namespace {

struct ProcessPaths {
  std::string exe_folder;
  std::string settings_file;
  std::string media_folder;
};

ProcessPaths& Paths() {
  static ProcessPaths paths;
  return paths;
}

}  // namespace

std::string FolderOfExecutable(const std::string& exe_path) {
  std::string folder = exe_path.substr(0, FolderPartLength(exe_path));
  // A folder part that ends in a drive's colon ("C:") still gets its separator.
  if (folder.empty() || !IsFolderSeparator(folder.back())) folder += FolderSeparator();
  return folder;
}

std::string MediaFolderFor(const std::string& install_folder) {
  if (install_folder.empty()) return std::string();
  std::string folder = install_folder;
  if (!IsFolderSeparator(folder.back())) folder += FolderSeparator();
  return folder + "media" + FolderSeparator();
}

const std::string& ExeFolder() { return Paths().exe_folder; }
const std::string& SettingsFile() { return Paths().settings_file; }
const std::string& MediaFolder() { return Paths().media_folder; }

std::string MediaFolderOf(const Settings& settings) {
  return MediaFolderFor(ReadText(settings, "Path", "Default", ""));
}

void InitPaths() {
  ProcessPaths& p = Paths();
  p.exe_folder = FolderOfExecutable(ExecutablePath());
  p.settings_file = p.exe_folder + "TalvoFont.ini";
}

void InitMediaFolder(const Settings& settings) { Paths().media_folder = MediaFolderOf(settings); }

void SetPathsForTesting(const std::string& exe_folder, const std::string& media_folder) {
  ProcessPaths& p = Paths();
  p.exe_folder = exe_folder;
  p.settings_file = exe_folder + "TalvoFont.ini";
  p.media_folder = media_folder;
}

}  // namespace talvo
