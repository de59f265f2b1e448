#include "os/console.h"

#include <stdio.h>

namespace talvo {

void ConsoleWrite(std::string_view text) {
  PrepareConsoleStreams();
  fwrite(text.data(), 1, text.size(), stdout);
  if (StdoutIsTerminal()) fflush(stdout);
}

void ConsoleLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\r\n");
}

void ConsoleFlush() { fflush(stdout); }

// Standard input stays as the system gives it: a CR LF line end read in text
// mode is one line feed.
void ConsoleDiscardLine() {
  int c;
  while ((c = getchar()) != EOF && c != '\n') {
  }
}

void ErrorWrite(std::string_view text) {
  PrepareConsoleStreams();
  if (ErrorToConsole(text)) return;
  fwrite(text.data(), 1, text.size(), stderr);
  fflush(stderr);
}

}  // namespace talvo
