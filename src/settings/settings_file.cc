#include "settings/settings_file.h"

#include "settings/ini_file.h"
#include "settings/parse_integer.h"
#include "settings/paths.h"

namespace talvo {

std::string ReadText(const std::string& section, const std::string& key, const std::string& def) {
  std::string value;
  if (!ProfileReadString(SettingsFile(), section, key, value)) return def;
  return value;
}

int32_t ReadInt(const std::string& section, const std::string& key, int32_t def) {
  int32_t value;
  if (!TryParseInteger(ReadText(section, key, ""), value)) return def;
  return value;
}

void WriteText(const std::string& section, const std::string& key, const std::string& value) {
  ProfileWriteString(SettingsFile(), section, key, value);
}

CopyRectSettings ReadCopyRect(const std::string& section) {
  CopyRectSettings r;
  r.SL = ReadInt(section, "SL", 0);
  r.ST = ReadInt(section, "ST", 0);
  r.SR = ReadInt(section, "SR", 48);
  r.SB = ReadInt(section, "SB", 48);
  r.sx = ReadInt(section, "sx", 0);
  r.sy = ReadInt(section, "sy", 0);
  r.sw = ReadInt(section, "sw", 48);
  r.sh = ReadInt(section, "sh", 48);
  return r;
}

}  // namespace talvo
