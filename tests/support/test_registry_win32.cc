#include "support/test_registry_win32.h"

#include <stdexcept>

#include "support/test_support.h"

namespace talvo_test {

namespace {

HKEY OpenForValues(const std::string& key_path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key_path).c_str(), 0, KEY_SET_VALUE, &key) !=
      ERROR_SUCCESS)
    throw std::runtime_error("cannot open " + key_path);
  return key;
}

}  // namespace

// The game's name holds characters of no single code page, so that every
// test of -p also shows that the key is found whatever the system's.
TestRegistryKey::TestRegistryKey() {
  game = u8"TalvoTest-游戏-게임-" + std::to_string(GetCurrentProcessId());
  key_path = "Software\\Morv\\" + game + "\\Install";
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key_path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    throw std::runtime_error("cannot create " + key_path);
  RegCloseKey(key);
}

TestRegistryKey::~TestRegistryKey() {
  const std::wstring game_key = Wide("Software\\Morv\\" + game);
  RegDeleteTreeW(HKEY_CURRENT_USER, game_key.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, game_key.c_str());
}

// The bytes as given; a text kind is taken as text in the ANSI code page.
void TestRegistryKey::Set(const std::string& name, DWORD type, const void* data, DWORD size) {
  HKEY key = OpenForValues(key_path);
  LONG status = RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) throw std::runtime_error("cannot set " + name);
}

void TestRegistryKey::SetText(const std::string& name, const std::string& text, DWORD type) {
  const std::wstring wide = Wide(text);
  HKEY key = OpenForValues(key_path);
  LONG status =
      RegSetValueExW(key, Wide(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(wide.c_str()),
                     static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) throw std::runtime_error("cannot set " + name);
}

}  // namespace talvo_test
