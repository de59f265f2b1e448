// Byte-wise ASCII helpers for texts read from files: no locale, and bytes
// outside ASCII pass through unchanged.
#pragma once

#include <cstdint>

namespace talvo {

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
inline uint8_t AsciiLower(uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c;
}

// The value of a hexadecimal digit, -1 for anything else (a negative "no byte"
// included).
inline int HexDigitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace talvo
