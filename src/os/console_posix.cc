// The console on POSIX systems: the streams write bytes as given.
#include "os/console.h"

#include <unistd.h>

namespace talvo {

void PrepareConsoleStreams() {}

bool ErrorToConsole(std::string_view) { return false; }

bool StdoutIsTerminal() {
  static const bool terminal = isatty(STDOUT_FILENO) == 1;
  return terminal;
}

}  // namespace talvo
