#include "support/test_registry_win32.h"

#include <stdexcept>

namespace talvo_test {

TestRegistryKey::TestRegistryKey() {
  game = "TalvoTest" + std::to_string(GetCurrentProcessId());
  key_path = "Software\\Morv\\" + game + "\\Install";
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    throw std::runtime_error("cannot create " + key_path);
  RegCloseKey(key);
}

TestRegistryKey::~TestRegistryKey() {
  RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\Morv\\" + game).c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, ("Software\\Morv\\" + game).c_str());
}

void TestRegistryKey::Set(const std::string& name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key_path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    throw std::runtime_error("cannot open " + key_path);
  LONG status = RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) throw std::runtime_error("cannot set " + name);
}

void TestRegistryKey::SetText(const std::string& name, const std::string& text, DWORD type) {
  Set(name, type, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

}  // namespace talvo_test
