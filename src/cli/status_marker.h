// Console conventions every branch follows: the waiting text, the result
// marker, the branch error handler and the zero-padded numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cli/exit_status.h"

namespace talvo {

// Writes a waiting text (ending in "<WAIT>") without a line end and flushes.
void WriteWaitingText(const std::string& text);

// Six backspaces (flushed), then "< OK >" or "<FAIL>" and a line end.
void WriteResultMarker(bool ok);

// Runs body; any error it throws becomes "Parameter error." and a line end
// where the output stands, and its reason a diagnostic. Always ends with one
// empty line. Returns what body returned, or for a thrown error: BadArguments
// for a number that is none, WriteFailed for a file that cannot be created or
// written, InputMissing for the rest.
ExitStatus RunBranchWithHandler(const std::function<ExitStatus()>& body);

// "%0.4d"-style: at least `digits` digits, zero-padded, "-" before the zeros.
std::string ZeroPadded(int32_t value, int digits);

}  // namespace talvo
