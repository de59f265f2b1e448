#include "cli/branch_import.h"

#include "os/registry.h"

#include "settings/import_install_path.h"
#include "settings/paths.h"

#include "cli/diagnostics.h"

namespace talvo {

// No handler here: an error ends the process through the uncaught-error report.
ExitStatus ImportPathBranch(const Arguments& args, const Settings&) {
  const InstallPathImport found = ImportInstallPath(Argument(args, 2));
  if (!found.folder.empty()) return ExitStatus::Done;
  const std::string why = found.stored.empty()
                              ? "no installinfo value under HKEY_CURRENT_USER\\" + found.key_path
                              : "\"" + MapDrivePath(found.stored) + "\" is not an existing folder";
  Diagnose("-p: " + why + "; Default in [Path] of " + SettingsFile() + " is now empty");
  return ExitStatus::Done;
}

}  // namespace talvo
