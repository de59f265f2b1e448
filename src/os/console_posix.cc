#include "os/console.h"

#include <stdio.h>
#include <unistd.h>

namespace talvo {

namespace {

bool StdoutIsTerminal() {
  static const bool terminal = isatty(STDOUT_FILENO) == 1;
  return terminal;
}

}  // namespace

void ConsoleWrite(std::string_view text) {
  fwrite(text.data(), 1, text.size(), stdout);
  if (StdoutIsTerminal()) fflush(stdout);
}

void ConsoleLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\r\n");
}

void ConsoleFlush() { fflush(stdout); }

void ConsoleDiscardLine() {
  int c;
  while ((c = getchar()) != EOF && c != '\n') {
  }
}

void ErrorWrite(std::string_view text) {
  fwrite(text.data(), 1, text.size(), stderr);
  fflush(stderr);
}

}  // namespace talvo
