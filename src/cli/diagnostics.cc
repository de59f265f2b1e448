#include "cli/diagnostics.h"

#include "os/console.h"

namespace talvo {

void Diagnose(const std::string& message) { ErrorWrite("talvofont: " + message + "\n"); }

void DiagnoseSavedInPlace(const std::string& path) {
  Diagnose(path +
           " was written over in place, not atomically: its folder takes no new file for this "
           "user, so a crash during the save could have left it partial");
}

}  // namespace talvo
