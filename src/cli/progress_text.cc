#include "cli/progress_text.h"

#include <cmath>

namespace talvo {

static_assert(sizeof(long double) >= 10, "the percentage needs a 64-bit significand");

std::string ProgressText(uint32_t done, uint32_t total) {
  // Two separately rounded steps, quotient then product: 59/200 lands just
  // below 29.5 and shows 29.
  volatile long double quotient = static_cast<long double>(done) / static_cast<long double>(total);
  volatile long double product = quotient * 100.0L;
  long long percent = std::llrintl(product);  // the default rounding mode: ties to even
  return (percent == 0 ? std::string() : std::to_string(percent)) + " %";
}

bool ProgressFlushDue(bool to_terminal, uint32_t done, uint32_t total,
                      std::chrono::steady_clock::duration since_flush) {
  return to_terminal || done == 0 || done == total || since_flush >= kProgressFlushInterval;
}

}  // namespace talvo
