// Reads and writes of the settings file (SettingsFile()). The file is read
// afresh on every call and never held open.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// The stored text (even when empty), or def when file, section or key is missing.
std::string ReadText(const std::string& section, const std::string& key, const std::string& def);
// The value parsed by the integer syntax; def when missing, empty or invalid.
int32_t ReadInt(const std::string& section, const std::string& key, int32_t def);
// Writes one value; throws IniFileError("Unable to write to <path>") on failure.
void WriteText(const std::string& section, const std::string& key, const std::string& value);

// The eight values of a copy-rectangle section, in their file order.
struct CopyRectSettings {
  int32_t SL = 0;
  int32_t ST = 0;
  int32_t SR = 48;
  int32_t SB = 48;
  int32_t sx = 0;
  int32_t sy = 0;
  int32_t sw = 48;
  int32_t sh = 48;
};

// Reads SL, ST, SR, SB, sx, sy, sw, sh with their defaults; never throws.
CopyRectSettings ReadCopyRect(const std::string& section);

}  // namespace talvo
