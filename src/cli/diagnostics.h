// Diagnostics: one line a message on standard error, for the user; standard
// output keeps the tool's protocol bytes.
#pragma once

#include <string>

namespace talvo {

// Writes "talvofont: " + message + LF to standard error; never fails.
void Diagnose(const std::string& message);

}  // namespace talvo
