// The command line as the system keeps it. Windows hands a program one raw
// line in UTF-16, which the program cuts itself; other systems hand over the
// arguments already split, as bytes.
#pragma once

#include <string>

namespace talvo {

// The raw command line, program name included, where the system keeps one;
// false (and line untouched) where the arguments come split.
bool RawCommandLine(std::u16string& line);

}  // namespace talvo
