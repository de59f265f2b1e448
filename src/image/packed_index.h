// Palette indices in rows of 1, 4 or 8 bits a pixel, the leftmost pixel in
// the high bits of a byte.
#pragma once

#include <cstdint>

namespace talvo {

inline int IndexAt(const uint8_t* row, int bits, int x) {
  switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default: return row[x];
  }
}

inline void PutIndex(uint8_t* row, int bits, int x, int v) {
  switch (bits) {
    case 1: {
      int shift = 7 - (x & 7);
      row[x >> 3] = static_cast<uint8_t>((row[x >> 3] & ~(1 << shift)) | (v & 1) << shift);
      break;
    }
    case 4: {
      int shift = (x & 1) ? 0 : 4;
      row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(15 << shift)) | (v & 15) << shift);
      break;
    }
    default: row[x] = static_cast<uint8_t>(v);
  }
}

}  // namespace talvo
