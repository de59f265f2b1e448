/*
 * Here the arguments arrive already split, so no raw line exists.
 */
#include "os/command_line.h"

namespace talvo {

bool RawCommandLine(std::u16string&) { return false; }

}  // namespace talvo
