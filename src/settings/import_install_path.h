// -p: copies the game's install folder from the registry into the settings file.
#pragma once

#include <string>

namespace talvo {

// What an import found and wrote.
struct InstallPathImport {
  std::string key_path;  // the registry key read, below HKEY_CURRENT_USER
  std::string stored;    // the installinfo text, empty when the key or value is missing
  std::string folder;    // what Default was set to: the folder, or empty
};

// Writes Path/Default: the registry's install folder when it names an existing
// folder, else the empty text. Throws RegistryError for a value that is not
// text (nothing written) and IniFileError when the settings file cannot be written.
InstallPathImport ImportInstallPath(const std::string& game_key);

}  // namespace talvo
