// The console on POSIX systems: the streams write bytes as given.
#include <unistd.h>

#include "os/console.h"

namespace talvo {

void PrepareConsoleStreams() {}

bool StdoutIsTerminal() {
  static const bool terminal = isatty(STDOUT_FILENO) == 1;
  return terminal;
}

}  // namespace talvo
