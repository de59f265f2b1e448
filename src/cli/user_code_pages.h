// The code pages of a run as the user's environment sets them: read here,
// once at start, so that no lower layer reads the environment.
#pragma once

#include "text/code_page.h"

namespace talvo {

// The code pages that TALVOFONT_ACP names when it is set and not empty, else
// the system's: on Linux those of the first of LC_ALL, LC_CTYPE and LANG that
// is set and not empty (1252 when none is); on Windows the system locale's.
// Never fails: an override that names no code page is kept for the first
// question that needs a code page to refuse (see SystemCodePagesFor).
SystemCodePages UserCodePages();

}  // namespace talvo
