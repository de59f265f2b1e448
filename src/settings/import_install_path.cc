#include "settings/import_install_path.h"

#include "os/file_io.h"
#include "os/registry.h"
#include "settings/settings_file.h"

namespace talvo {

void ImportInstallPath(const std::string& game_key) {
  const std::string key_path = "Software\\Morv\\" + game_key + "\\Install";
  std::string folder = MapDrivePath(
      ReadRegistryString(RegistryRoot::CurrentUser, key_path, "installinfo", ""));
  if (!FolderExists(folder)) folder.clear();
  WriteText("Path", "Default", folder);
}

}  // namespace talvo
