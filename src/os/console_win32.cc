// The console on Windows. The C library's text mode would turn every "\n" of
// our CR LF into "\r\n" ("\r\r\n" in all), so standard output and standard
// error are switched to binary mode before anything is written to them.
#include "os/console.h"

#include <stdio.h>

#include <fcntl.h>
#include <io.h>

namespace talvo {

void PrepareConsoleStreams() {
  static const bool done = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
  }();
  (void)done;
}

bool StdoutIsTerminal() {
  static const bool terminal = _isatty(_fileno(stdout)) != 0;
  return terminal;
}

}  // namespace talvo
