// The live percentage of the sheet builder.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace talvo {

// done / total * 100 in 80-bit extended precision, rounded half to even,
// as "<n> %" with 0 shown as " %". total must be non-zero.
std::string ProgressText(uint32_t done, uint32_t total);

// How often the percentage reaches a reader that is no terminal: often enough
// to look live, rarely enough that tens of thousands of codes do not cost as
// many system calls.
constexpr std::chrono::milliseconds kProgressFlushInterval{50};

// Whether the update for done of total codes is flushed, since_flush after the
// last flush. On a terminal every update is (a person watches it count);
// elsewhere the first and the last always are (the last before the sheet is
// saved, which may take a while), the others once an interval has passed.
// Never fails.
bool ProgressFlushDue(bool to_terminal, uint32_t done, uint32_t total,
                      std::chrono::steady_clock::duration since_flush);

}  // namespace talvo
