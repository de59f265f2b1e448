// The strict integer syntax shared by the command line and the settings file.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// Parses text as a signed 32-bit integer: optional leading spaces, an optional
// sign, then decimal digits or a hexadecimal number after "$", "x" or "0x";
// nothing may follow. Returns false for anything else (value untouched).
bool TryParseInteger(const std::string& text, int32_t& value);

// As TryParseInteger; throws InvalidNumber(text) on bad text.
int32_t ParseInteger(const std::string& text);

}  // namespace talvo
