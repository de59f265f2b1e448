#include "cli/diagnostics.h"

#include "os/console.h"

namespace talvo {

void Diagnose(const std::string& message) { ErrorWrite("talvofont: " + message + "\n"); }

}  // namespace talvo
