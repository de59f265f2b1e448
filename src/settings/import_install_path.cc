/*
 * Reads installinfo from the Wine prefix's current-user registry, maps it to a host folder and
 * writes that folder, or the empty text, to Path/Default of the settings file.
 */
#include "settings/import_install_path.h"

#include "base/errors.h"

#include "os/file_io.h"
#include "os/registry.h"

namespace talvo {

InstallPathResult ImportInstallPath(const std::string& settings_file, const std::string& game_key,
                                    const std::string& wine_prefix,
                                    const SystemCodePages& code_pages,
                                    const std::string& keep_folder) {
  InstallPathResult result;
  result.key_path = "Software\\Morv\\" + game_key + "\\Install";
  try {
    result.stored = ReadRegistryString(wine_prefix, RegistryRoot::CurrentUser, result.key_path,
                                       "installinfo", "");
  } catch (const Error& e) {
    result.outcome = InstallPathOutcome::RegistryError;
    result.registry_message = e.what();
    return result;
  }
  result.folder = MapDrivePath(result.stored, wine_prefix);
  // When the mapped path is no existing folder, an empty stored value counts as NoValue and any
  // other as NotAFolder; Default is then written empty.
  if (!FolderExists(result.folder)) {
    result.outcome =
        result.stored.empty() ? InstallPathOutcome::NoValue : InstallPathOutcome::NotAFolder;
    result.folder.clear();
  }
  result.write =
      WriteSettingsValue(settings_file, "Path", "Default", result.folder, code_pages, keep_folder);
  // A failed write replaces NoValue or NotAFolder as the outcome.
  if (result.write.outcome != SettingsWriteOutcome::Written)
    result.outcome = InstallPathOutcome::WriteFailed;
  return result;
}

}  // namespace talvo
