// The console: 8-bit text on standard output, written as given (the callers
// put CR LF themselves), flushed where the caller says and after every write
// when standard output is a terminal.
#pragma once

#include <string>
#include <string_view>

namespace talvo {

void ConsoleWrite(std::string_view text);
// text followed by CR LF.
void ConsoleLine(std::string_view text);
void ConsoleFlush();
// Reads one line from standard input and drops it; returns at a line feed or
// at the end of input.
void ConsoleDiscardLine();
// Writes UTF-8 text to standard error unbuffered: as bytes, or as the
// characters themselves where standard error is a console that takes them.
void ErrorWrite(std::string_view text);

// What differs by system. Where the C library would turn "\n" into "\r\n"
// (Windows), standard output and standard error go to binary mode, once,
// before the first write; elsewhere nothing happens. Never fails.
void PrepareConsoleStreams();
// Writes UTF-8 text to standard error as characters where it is a Windows
// console, which would show UTF-8 bytes in its own code page; false (nothing
// written) elsewhere, for the caller to write the bytes.
bool ErrorToConsole(std::string_view text);
// True when standard output is a terminal; never fails.
bool StdoutIsTerminal();

}  // namespace talvo
