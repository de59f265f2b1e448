// The registry on Windows: the real HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE,
// through the wide-character functions, so that a folder named in any script
// comes back whole, as UTF-8, whatever the system's code page.
#include "os/registry.h"

#include <vector>

#include <windows.h>

#include "base/errors.h"

#include "os/wide_text.h"

namespace talvo {

namespace {

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::CurrentUser: break;
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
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

// The prefix is a Linux notion: Windows has its registry of its own.
std::string ReadRegistryString(const std::string&, RegistryRoot root, const std::string& key_path,
                               const std::string& value_name, const std::string& fallback) {
  std::wstring wide_key, wide_value;
  // A name that is no UTF-8 names no key.
  if (!WideFromUtf8(key_path, wide_key)) return fallback;
  if (!WideFromUtf8(value_name, wide_value)) return std::string();
  KeyHolder held;
  // Full access, as the game's own tools ask for it: a key that only grants
  // reading counts as one that cannot be opened.
  if (RegOpenKeyExW(RootKey(root), wide_key.c_str(), 0, KEY_ALL_ACCESS, &held.key) !=
      ERROR_SUCCESS) {
    held.key = nullptr;
    return fallback;
  }
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(held.key, wide_value.c_str(), nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      size == 0)
    return std::string();
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    throw RegistryError("Invalid data type for '" + value_name + "'");
  }
  // Whole characters, and one more for a terminator the stored text may lack.
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
  DWORD got = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
  if (RegQueryValueExW(held.key, wide_value.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(data.data()), &got) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    throw RegistryError("Failed to get data for '" + value_name + "'");
  }
  return Utf8FromWide(data.data());  // up to the first NUL
}

std::u16string ReadSystemRegistryTexts(RegistryRoot root, const std::string& key_path,
                                       const std::string& value_name, size_t max_bytes) {
  std::wstring wide_key, wide_value;
  if (!WideFromUtf8(key_path, wide_key) || !WideFromUtf8(value_name, wide_value) ||
      wide_value.empty())
    return std::u16string();
  KeyHolder held;
  if (RegOpenKeyExW(RootKey(root), wide_key.c_str(), 0, KEY_READ, &held.key) != ERROR_SUCCESS) {
    held.key = nullptr;
    return std::u16string();
  }
  const auto is_text = [](DWORD type) { return type == REG_MULTI_SZ || type == REG_SZ; };
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(held.key, wide_value.c_str(), nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      !is_text(type) || size == 0 || size > max_bytes)
    return std::u16string();
  std::vector<wchar_t> units(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = static_cast<DWORD>(units.size() * sizeof(wchar_t));
  if (RegQueryValueExW(held.key, wide_value.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(units.data()), &got) != ERROR_SUCCESS ||
      !is_text(type) || got > units.size() * sizeof(wchar_t))
    return std::u16string();
  return std::u16string(units.data(), units.data() + got / sizeof(wchar_t));
}

// Windows paths name Windows folders: nothing to map.
std::string MapDrivePath(const std::string& text, const std::string&) { return text; }

}  // namespace talvo
