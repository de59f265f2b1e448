// A key of the current user's registry made for one test and removed with
// everything below it at destruction: Software\Morv\<game>\Install, where
// <game> is unique to this process. Names and texts are UTF-8.
#pragma once

#include <string>

#include <windows.h>

namespace talvo_test {

struct TestRegistryKey {
  TestRegistryKey();
  ~TestRegistryKey();
  TestRegistryKey(const TestRegistryKey&) = delete;
  TestRegistryKey& operator=(const TestRegistryKey&) = delete;
  // Stores a value of any kind as raw bytes (names in ASCII); throws
  // std::runtime_error when it cannot.
  void Set(const std::string& name, DWORD type, const void* data, DWORD size);
  // Stores UTF-8 text as the system's wide text; throws like Set.
  void SetText(const std::string& name, const std::string& text, DWORD type = REG_SZ);
  std::string game;      // the game key: Software\Morv\<game>\Install
  std::string key_path;  // that whole path
};

}  // namespace talvo_test
