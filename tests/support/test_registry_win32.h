// A key of the current user's registry made for one test and removed with
// everything below it at destruction: Software\Morv\<game>\Install, where
// <game> is unique to this process.
#pragma once

#include <string>

#include <windows.h>

namespace talvo_test {

struct TestRegistryKey {
  TestRegistryKey();
  ~TestRegistryKey();
  TestRegistryKey(const TestRegistryKey&) = delete;
  TestRegistryKey& operator=(const TestRegistryKey&) = delete;
  // Stores a value of any kind; throws std::runtime_error when it cannot.
  void Set(const std::string& name, DWORD type, const void* data, DWORD size);
  void SetText(const std::string& name, const std::string& text, DWORD type = REG_SZ);
  std::string game;      // the game key: Software\Morv\<game>\Install
  std::string key_path;  // that whole path
};

}  // namespace talvo_test
