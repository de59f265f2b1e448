// The live percentage of the sheet builder.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// done / total * 100 in 80-bit extended precision, rounded half to even,
// as "<n> %" with 0 shown as " %". total must be non-zero.
std::string ProgressText(uint32_t done, uint32_t total);

}  // namespace talvo
