// The console on Windows. The C library's text mode would turn every "\n" of
// our CR LF into "\r\n" ("\r\r\n" in all), so standard output and standard
// error are switched to binary mode before anything is written to them.
// Diagnostics are UTF-8; a console shows bytes in its own code page, so it is
// handed the characters instead.
#include "os/console.h"

#include <climits>
#include <stdio.h>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace talvo {

namespace {

// Older consoles refuse one write of much more than this.
constexpr size_t kConsoleChunk = 16384;

}  // namespace

void PrepareConsoleStreams() {
  static const bool done = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
  }();
  (void)done;
}

bool ErrorToConsole(std::string_view text) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error == nullptr || error == INVALID_HANDLE_VALUE || !GetConsoleMode(error, &mode))
    return false;  // a file or a pipe: UTF-8 bytes
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return text.empty();
  // Without MB_ERR_INVALID_CHARS: a stray byte shows as U+FFFD, not as nothing.
  const int length = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (units <= 0) return false;
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, &wide[0], units);
  fflush(stderr);
  size_t done = 0;
  while (done < wide.size()) {
    const size_t left = wide.size() - done;
    DWORD written = 0;
    if (!WriteConsoleW(error, wide.data() + done,
                       static_cast<DWORD>(left < kConsoleChunk ? left : kConsoleChunk), &written,
                       nullptr) ||
        written == 0)
      return done > 0;  // nothing shown yet: the bytes go the usual way
    done += written;
  }
  return true;
}

bool StdoutIsTerminal() {
  static const bool terminal = _isatty(_fileno(stdout)) != 0;
  return terminal;
}

}  // namespace talvo
