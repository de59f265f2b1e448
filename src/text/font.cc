// What fonts share on every system.
#include "text/font.h"

#include <algorithm>

namespace talvo {

int EmPixelsForPoints(int points) {
  int64_t magnitude = points < 0 ? -static_cast<int64_t>(points) : points;
  // magnitude x 96 / 72, rounded with halves upward (away from zero here).
  int64_t pixels = (magnitude * kLogicalDpi * 2 + 72) / (72 * 2);
  return static_cast<int>(std::min<int64_t>(pixels, INT32_MAX));
}

}  // namespace talvo
