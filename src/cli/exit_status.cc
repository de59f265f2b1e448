#include "cli/exit_status.h"

#include <cstdlib>
#include <cstring>

namespace talvo {

bool ExitCodesWanted() {
  const char* value = std::getenv("TALVOFONT_EXIT_CODES");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace talvo
