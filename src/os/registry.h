// Read-only access to the registry. On Linux that is the user
// registry file user.reg of the Wine prefix in which the game was installed,
// a folder the caller names; its format is read by wine_registry_file.h. On
// Windows it is the system's own, and the prefix named is not used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace talvo {

// The largest registry file read. A long-used prefix's user.reg holds a few
// MiB; a larger file is not one this tool should load into memory, and counts
// as a key that cannot be opened.
constexpr uint64_t kMaxRegistryFileSize = 64u << 20;

enum class RegistryRoot {
  CurrentUser,   // the user's settings; a Wine prefix's user.reg
  LocalMachine,  // the system's; a Wine prefix's system.reg
};

// Reads a text value from the registry of wine_prefix (trailing '/'s do not
// count; empty names no prefix). Returns fallback when the key cannot be
// opened (no prefix, no registry file, an unreadable or foreign file, no such key) and the empty
// text for a missing or zero-length value. On failure throws RegistryError:
// "Invalid data type for '<value_name>'" for a value that is not text,
// "Failed to get data for '<value_name>'" for a value line that cannot be parsed.
std::string ReadRegistryString(const std::string& wine_prefix, RegistryRoot root,
                               const std::string& key_path, const std::string& value_name,
                               const std::string& fallback);

// The UTF-16 units of a text or multi-text value (REG_SZ, REG_MULTI_SZ) of
// the system's own registry, key opened for reading, with the NULs that part
// and end its texts as they are stored. Empty when the key or value is
// missing, of another kind, or larger than max_bytes. On Linux, whose
// programs have no registry of the system (ReadRegistryString reads a Wine
// prefix's), always empty. Never fails.
std::u16string ReadSystemRegistryTexts(RegistryRoot root, const std::string& key_path,
                                       const std::string& value_name, size_t max_bytes);

// A stored drive path "X:\dir\sub" as the folder it names in the Wine prefix,
// "<wine_prefix>/dosdevices/x:/dir/sub"; any other text, or any text when
// wine_prefix is empty, comes back unchanged. On Windows every text comes back
// unchanged. Never fails.
std::string MapDrivePath(const std::string& text, const std::string& wine_prefix);

}  // namespace talvo
