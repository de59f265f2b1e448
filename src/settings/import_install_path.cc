#include "settings/import_install_path.h"

#include "os/file_io.h"
#include "os/registry.h"

#include "settings/settings_file.h"

namespace talvo {

InstallPathImport ImportInstallPath(const std::string& game_key) {
  InstallPathImport found;
  found.key_path = "Software\\Morv\\" + game_key + "\\Install";
  found.stored = ReadRegistryString(RegistryRoot::CurrentUser, found.key_path, "installinfo", "");
  found.folder = MapDrivePath(found.stored);
  if (!FolderExists(found.folder)) found.folder.clear();
  WriteText("Path", "Default", found.folder);
  return found;
}

}  // namespace talvo
