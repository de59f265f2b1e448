#include "settings/parse_integer.h"

#include "base/ascii.h"
#include "base/errors.h"

namespace talvo {

namespace {

// Length of a hexadecimal prefix at pos ("$", "x", "X", "0x", "0X"); 0 if none.
size_t HexPrefixLength(const std::string& text, size_t pos) {
  if (pos >= text.size()) return 0;
  char c = text[pos];
  if (c == '$' || c == 'x' || c == 'X') return 1;
  if (c == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) return 2;
  return 0;
}

// Hex digits as a 32-bit pattern; false when empty, not hex or over 32 bits.
bool ParseHexDigits(const std::string& text, size_t pos, uint32_t& value) {
  if (pos >= text.size()) return false;
  uint64_t v = 0;
  for (; pos < text.size(); ++pos) {
    int d = HexDigitValue(text[pos]);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFu) return false;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

// Decimal digits as a magnitude; false when empty, not a digit or beyond 2^31.
bool ParseDecimalDigits(const std::string& text, size_t pos, uint64_t& magnitude) {
  if (pos >= text.size()) return false;
  uint64_t v = 0;
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > 0x80000000u) return false;
  }
  magnitude = v;
  return true;
}

}  // namespace

bool TryParseInteger(const std::string& text, int32_t& value) {
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }
  if (size_t prefix = HexPrefixLength(text, pos)) {
    uint32_t pattern;
    if (!ParseHexDigits(text, pos + prefix, pattern)) return false;
    // The pattern is two's complement; "-" negates it modulo 2^32.
    value = static_cast<int32_t>(negative ? 0u - pattern : pattern);
    return true;
  }
  uint64_t magnitude;
  if (!ParseDecimalDigits(text, pos, magnitude)) return false;
  if (!negative && magnitude > 0x7FFFFFFFu) return false;
  value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                   : static_cast<int32_t>(magnitude);
  return true;
}

int32_t ParseInteger(const std::string& text) {
  int32_t value;
  if (!TryParseInteger(text, value)) throw InvalidNumber(text);
  return value;
}

}  // namespace talvo
