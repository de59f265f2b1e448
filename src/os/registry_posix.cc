// The registry of a Wine prefix: the Windows game lives there, so its settings
// are in the prefix's registry files and its drives in dosdevices/.
#include "os/registry.h"

#include <vector>

#include "base/errors.h"

#include "os/file_io.h"
#include "os/wine_registry_file.h"

namespace talvo {

namespace {

// The prefix folder without a trailing '/'; false when wine_prefix names none.
bool WinePrefix(const std::string& wine_prefix, std::string& prefix) {
  if (wine_prefix.empty()) return false;
  prefix = wine_prefix;
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  return true;
}

const char* RootFile(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::CurrentUser: break;
    case RegistryRoot::LocalMachine: return "/system.reg";
  }
  return "/user.reg";
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string ReadRegistryString(const std::string& wine_prefix, RegistryRoot root,
                               const std::string& key_path, const std::string& value_name,
                               const std::string& fallback) {
  std::string prefix;
  if (!WinePrefix(wine_prefix, prefix)) return fallback;
  std::vector<uint8_t> bytes;
  // One byte more than the limit tells a file at the limit from a larger one.
  if (!ReadWholeFile(prefix + RootFile(root), bytes, kMaxRegistryFileSize + 1) ||
      bytes.size() > kMaxRegistryFileSize)
    return fallback;
  RegistryLookup found = FindRegistryValue(bytes.data(), bytes.size(), key_path, value_name);
  switch (found.status) {
    case RegistryStatus::NoKey: return fallback;
    case RegistryStatus::NoValue: return std::string();
    case RegistryStatus::Text: return found.text;
    case RegistryStatus::NotText: throw RegistryError("Invalid data type for '" + value_name + "'");
    case RegistryStatus::BadData: break;
  }
  throw RegistryError("Failed to get data for '" + value_name + "'");
}

// Fonts and the rest of the system are found without a registry here.
std::u16string ReadSystemRegistryTexts(RegistryRoot, const std::string&, const std::string&,
                                       size_t) {
  return std::u16string();
}

std::string MapDrivePath(const std::string& text, const std::string& wine_prefix) {
  std::string prefix;
  if (text.size() < 3 || !IsAsciiLetter(text[0]) || text[1] != ':' || text[2] != '\\' ||
      !WinePrefix(wine_prefix, prefix))
    return text;
  std::string mapped = prefix + "/dosdevices/";
  mapped += static_cast<char>(text[0] | 0x20);  // lower case
  mapped += ':';
  for (size_t i = 2; i < text.size(); ++i) mapped += text[i] == '\\' ? '/' : text[i];
  return mapped;
}

}  // namespace talvo
