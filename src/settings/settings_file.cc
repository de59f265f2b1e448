#include "settings/settings_file.h"

#include "settings/ini_file.h"
#include "settings/parse_integer.h"
#include "settings/paths.h"

namespace talvo {

Settings LoadSettings() {
  Settings settings;
  settings.found = ProfileLoad(SettingsFile(), settings.bytes);
  return settings;
}

Settings SettingsFromText(const std::string& text) {
  Settings settings;
  settings.found = true;
  settings.bytes.assign(text.begin(), text.end());
  return settings;
}

std::string ReadText(const Settings& settings, const std::string& section, const std::string& key,
                     const std::string& def) {
  std::string value;
  if (!ProfileFindValue(settings.bytes.data(), settings.bytes.size(), section, key, value))
    return def;
  return value;
}

int32_t ReadInt(const Settings& settings, const std::string& section, const std::string& key,
                int32_t def) {
  int32_t value;
  if (!TryParseInteger(ReadText(settings, section, key, ""), value)) return def;
  return value;
}

bool HasSection(const Settings& settings, const std::string& section) {
  return ProfileHasSection(settings.bytes.data(), settings.bytes.size(), section);
}

void WriteText(const std::string& section, const std::string& key, const std::string& value) {
  ProfileWriteString(SettingsFile(), section, key, value);
}

}  // namespace talvo
