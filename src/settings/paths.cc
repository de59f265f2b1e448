#include "settings/paths.h"

#include "os/file_io.h"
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

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string FolderOfExecutable(const std::string& exe_path) {
  size_t slash = exe_path.rfind('/');
  if (slash == std::string::npos) return "/";
  return exe_path.substr(0, slash + 1);
}

std::string MediaFolderFor(const std::string& install_folder) {
  if (install_folder.empty()) return std::string();
  std::string folder = install_folder;
  if (folder.back() != '/') folder += '/';
  return folder + "media/";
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
