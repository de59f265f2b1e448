// Arbitrary bytes as a Wine prefix's user.reg: every lookup must end in a
// status, and a text must be valid UTF-8 without NUL.
#include "os/wine_registry_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Walks the text one character at a time; 9 marks a lead byte that no UTF-8 character starts with.
bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    size_t more = c < 0x80                 ? 0
                  : c >= 0xC2 && c <= 0xDF ? 1
                  : c >= 0xE0 && c <= 0xEF ? 2
                  : c >= 0xF0 && c <= 0xF4 ? 3
                                           : 9;
    // A character needs more + 1 bytes, so a lead byte with only more bytes left is cut short: a
    // lone C3 at the end fails.
    if (more == 9 || more >= s.size() - i) return false;
    // The lead keeps 5, 4 or 3 value bits, as 0x3F shifted right by 1, 2 or 3 gives 0x1F, 0x0F or
    // 0x07.
    uint32_t cp = more == 0 ? c : c & (0x3F >> more);
    for (size_t k = 1; k <= more; ++k) {
      const auto b = static_cast<uint8_t>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = cp << 6 | (b & 0x3F);
    }
    // The least value per length rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The same bytes are read once per pair, an empty value name and an empty key included.
  static const char* const kLookups[][2] = {
      {"Software\\Morv\\Game\\Install", "installinfo"},
      {"Software\\Morv\\Game\\Install", ""},
      {"A", "v"},
      {"", "x"},
  };
  for (const auto& lookup : kLookups) {
    talvo::RegistryLookup found = talvo::FindRegistryValue(data, size, lookup[0], lookup[1]);
    // Only a Text status may carry text, and that text must be valid UTF-8 without NUL; abort
    // makes the fuzzer keep the input.
    if (found.status == talvo::RegistryStatus::Text) {
      if (!ValidUtf8(found.text) || found.text.find('\0') != std::string::npos) abort();
    } else if (!found.text.empty()) {
      abort();
    }
  }
  return 0;
}
