#include "cli/dispatcher.h"

namespace talvo {

int RunTool(int, char**) { return 0; }

}  // namespace talvo
