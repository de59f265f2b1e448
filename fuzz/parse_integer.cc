// The integer syntax on arbitrary text: never crashes, and whatever it accepts
// reads back to the same value from its plain decimal form.
#include "settings/parse_integer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int32_t value = 0;
  if (!talvo::TryParseInteger(text, value)) return 0;
  int32_t again = 0;
  if (!talvo::TryParseInteger(std::to_string(value), again) || again != value) abort();
  // Plain decimal text must agree with the C library's reading of it.
  if (text.find_first_not_of(" +-0123456789") == std::string::npos &&
      std::strtoll(text.c_str(), nullptr, 10) != value) {
    abort();
  }
  return 0;
}
