// The settings file (SettingsFile()), read once a run into memory and looked
// up from there; written one value at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// The bytes of the settings file as they were when the run began.
struct Settings {
  bool found = false;          // the file exists and could be read
  std::vector<uint8_t> bytes;  // empty when not found
};

// Reads SettingsFile(); a missing, unreadable or oversized file gives a
// Settings that is not found, in which every key takes its default. Never throws.
Settings LoadSettings();
// The same for bytes already in memory (tests, tools).
Settings SettingsFromText(const std::string& text);

// The stored text (even when empty), or def when the section or key is missing.
std::string ReadText(const Settings& settings, const std::string& section, const std::string& key,
                     const std::string& def);
// The value parsed by the integer syntax; def when missing, empty or invalid.
int32_t ReadInt(const Settings& settings, const std::string& section, const std::string& key,
                int32_t def);
// True when a section of that name (any case) is in the file.
bool HasSection(const Settings& settings, const std::string& section);

// Writes one value to SettingsFile(); throws IniFileError("Unable to write to
// <path>") on failure.
void WriteText(const std::string& section, const std::string& key, const std::string& value);

}  // namespace talvo
