// -p: copies the game's install folder from the registry into the settings file.
#pragma once

#include <string>

#include "settings/settings_write.h"

namespace talvo {

enum class InstallPathOutcome {
  FolderWritten,  // Default now names the install folder
  NoValue,        // the key or its installinfo value is missing or empty; Default is now empty
  NotAFolder,     // the value names no existing folder; Default is now empty
  RegistryError,  // the value is no text or its data could not be had; nothing was written
  WriteFailed,    // the settings file could not be written; it is as it was
};

struct [[nodiscard]] InstallPathResult {
  InstallPathOutcome outcome = InstallPathOutcome::FolderWritten;
  std::string key_path;          // the registry key read, below HKEY_CURRENT_USER
  std::string stored;            // the installinfo text, empty when the key or value is missing
  std::string folder;            // what Default was set to: the mapped folder, or empty
  std::string registry_message;  // RegistryError: what the registry reader said
  SettingsWriteResult write;     // WriteFailed: why
};

// Writes Path/Default of the settings file at settings_file: the registry's
// install folder when it names an existing folder, else the empty text. On
// failure the outcome says why; throws nothing but CodePageError (a settings
// file in the ANSI code page with TALVOFONT_ACP invalid).
// wine_prefix: the Wine prefix whose registry and drives are read (see
// os/registry.h); code_pages and keep_folder: as WriteSettingsValue takes them.
InstallPathResult ImportInstallPath(const std::string& settings_file, const std::string& game_key,
                                    const std::string& wine_prefix,
                                    const SystemCodePages& code_pages,
                                    const std::string& keep_folder = std::string());

}  // namespace talvo
