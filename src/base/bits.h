// Bit helpers shared by the pixel code.
#pragma once

#include <cstdint>

namespace talvo {

// Position of the lowest set bit of v; 0 for 0.
inline int LowestSetBit(uint32_t v) {
  int n = 0;
  while (v != 0 && (v & 1) == 0) {
    v >>= 1;
    ++n;
  }
  return n;
}

}  // namespace talvo
