// Diagnostics: one line a message on standard error, for the user; standard
// output keeps the tool's protocol bytes.
#pragma once

#include <string>

namespace talvo {

// Writes "talvofont: " + message + LF to standard error; never fails.
void Diagnose(const std::string& message);

// Says that path was saved by writing over it in place, as its folder takes
// no new file, its old bytes kept until the new ones were on the disk.
void DiagnoseSavedInPlace(const std::string& path);

}  // namespace talvo
