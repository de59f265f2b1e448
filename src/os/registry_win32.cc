// The registry on Windows: the real HKEY_CURRENT_USER, through the ANSI
// functions, so texts come back in the ANSI code page.
#include "os/registry.h"

#include <vector>

#include <windows.h>

#include "base/errors.h"

namespace talvo {

namespace {

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::CurrentUser: break;
  }
  return HKEY_CURRENT_USER;
}

// Closes the key on every path, also when an error is thrown.
struct KeyHolder {
  HKEY key = nullptr;
  ~KeyHolder() {
    if (key != nullptr) RegCloseKey(key);
  }
};

}  // namespace

std::string ReadRegistryString(RegistryRoot root, const std::string& key_path,
                               const std::string& value_name, const std::string& fallback) {
  KeyHolder held;
  // Full access, as the game's own tools ask for it: a key that only grants
  // reading counts as one that cannot be opened.
  if (RegOpenKeyExA(RootKey(root), key_path.c_str(), 0, KEY_ALL_ACCESS, &held.key) !=
      ERROR_SUCCESS) {
    held.key = nullptr;
    return fallback;
  }
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(held.key, value_name.c_str(), nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      size == 0)
    return std::string();
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    throw RegistryError("Invalid data type for '" + value_name + "'");
  }
  // One more byte for a terminator the stored text may lack.
  std::vector<char> data(static_cast<size_t>(size) + 1, '\0');
  DWORD got = size;
  if (RegQueryValueExA(held.key, value_name.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(data.data()), &got) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    throw RegistryError("Failed to get data for '" + value_name + "'");
  }
  return std::string(data.data());  // up to the first NUL
}

// Windows paths name Windows folders: nothing to map.
std::string MapDrivePath(const std::string& text) { return text; }

}  // namespace talvo
