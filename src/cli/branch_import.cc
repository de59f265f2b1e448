#include "cli/branch_import.h"
#include "settings/import_install_path.h"

namespace talvo {

// No handler here: an error ends the process through the uncaught-error report.
void ImportPathBranch(const Arguments& args, const Settings&) { ImportInstallPath(Argument(args, 2)); }

}  // namespace talvo
