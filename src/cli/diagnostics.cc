#include "cli/diagnostics.h"

#include "os/console.h"

namespace talvo {

void Diagnose(const std::string& message) { ErrorWrite("talvofont: " + message + "\n"); }

void DiagnoseSavedInPlace(const std::string& path) {
  Diagnose(path +
           " was written over in place, not atomically: its folder takes no new file for this "
           "user, so its old bytes were kept in the user's state folder until the new ones were "
           "on the disk (a run cut short would have had them put back by the next run)");
}

}  // namespace talvo
