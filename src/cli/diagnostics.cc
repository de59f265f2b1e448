/*
 * Writes the tool's messages to standard error. Diagnose puts the program name before a single
 * line, and DiagnoseSavedInPlace builds its sentence on Diagnose. ReportUnhandled writes the
 * longer uncaught-error report with CR LF line ends.
 */
#include "cli/diagnostics.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "os/console.h"
#include "os/file_io.h"
#include "os/path_rules.h"

#include "cli/dispatcher.h"

namespace talvo {

void Diagnose(const std::string& message) { ErrorWrite("talvofont: " + message + "\n"); }

void DiagnoseSavedInPlace(const std::string& path) {
  Diagnose(path +
           " was written over in place, not atomically: its folder takes no new file for this "
           "user, so its old bytes were kept in the user's state folder until the new ones were "
           "on the disk (a run cut short would have had them put back by the next run)");
}

void ReportUnhandled(ErrorKind kind, const std::string& message) {
  // Flushing first makes the report follow whatever console output was already buffered.
  ConsoleFlush();
  char address[16];
  // The code address is that of RunTool, cut to its low 32 bits and printed as eight upper-case
  // hex digits.
  auto code = reinterpret_cast<uintptr_t>(&RunTool);
  snprintf(address, sizeof address, "%08" PRIX32, static_cast<uint32_t>(code));
  const std::string exe = ExecutablePath();
  // FolderPartLength gives the length of the folder part, so substr keeps only the executable's
  // file name.
  std::string text = std::string("Exception ") + ErrorKindName(kind) + " in module " +
                     exe.substr(FolderPartLength(exe)) + " at " + address + ".\r\n" + message;
  // A full stop is added only to a non-empty message that lacks one: "bad sheet" becomes "bad
  // sheet.", while an empty message stays empty.
  if (!message.empty() && message.back() != '.') text += '.';
  text += "\r\n\r\n";
  ErrorWrite(text);
}

}  // namespace talvo
