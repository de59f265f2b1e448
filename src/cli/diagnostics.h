// Diagnostics: one line a message on standard error, for the user; standard
// output keeps the tool's protocol bytes.
#pragma once

#include <string>

#include "base/errors.h"

namespace talvo {

// Writes "talvofont: " + message + LF to standard error; never fails.
void Diagnose(const std::string& message);

// Says that path was saved by writing over it in place, as its folder takes
// no new file, its old bytes kept until the new ones were on the disk.
void DiagnoseSavedInPlace(const std::string& path);

// The report for an error no command handles (and those -p cannot): its
// kind's console name, the module and a code address, then the message with a
// closing full stop and an empty line, on standard error after the console's
// output is flushed. Never fails.
void ReportUnhandled(ErrorKind kind, const std::string& message);

}  // namespace talvo
