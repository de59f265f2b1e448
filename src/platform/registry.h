// Read-only access to the current user's registry. On Linux that is the user
// registry file of the Wine prefix in which the game was installed:
// $WINEPREFIX/user.reg, or $HOME/.wine/user.reg when WINEPREFIX is unset.
//
// The file format, as this reader understands it:
// - The first line is "WINE REGISTRY Version 2"; any other file has no keys.
// - "[path] stamp" starts a key; path components are joined by "\\". Lines
//   starting with '#' or ';', blank lines and unknown lines are skipped. A key
//   line without its ']' ends the key before it and starts none. A key also
//   exists when only keys below it are listed.
// - "name"=data or @=data (the default value) sets a value of the key above.
//   When a value appears more than once in a key, the last one counts, as when
//   the prefix is loaded.
// - data: "text", str:"text", str(2):"text" (text, returned as stored, nothing
//   expanded); hex(1): and hex(2): (text as UTF-16LE bytes); dword:, hex:,
//   str(7):, and other hex(N): are not text. Hex bytes are comma-separated; a
//   line ending in '\' continues on the next line.
// - In quoted names and texts: \\ \" \a \b \t \n \v \f \r \e, \x with 1 to 4
//   hex digits (one UTF-16 unit), \ with 1 to 3 octal digits; a backslash
//   before any other character stands for that character. Raw bytes are read
//   as UTF-8 (a byte that is not, as U+FFFD).
// - Texts come back in UTF-8, up to their first NUL; unpaired UTF-16
//   surrogates become U+FFFD. Key and value names match without regard to
//   ASCII case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace talvo {

// The largest registry file read. A long-used prefix's user.reg holds a few
// MiB; a larger file is not one this tool should load into memory, and counts
// as a key that cannot be opened.
constexpr uint64_t kMaxRegistryFileSize = 64u << 20;

enum class RegistryRoot { CurrentUser };

// Reads a text value. Returns fallback when the key cannot be opened (no
// registry file, an unreadable or foreign file, no such key) and the empty
// text for a missing or zero-length value. On failure throws RegistryError:
// "Invalid data type for '<value_name>'" for a value that is not text,
// "Failed to get data for '<value_name>'" for a value line that cannot be parsed.
std::string ReadRegistryString(RegistryRoot root, const std::string& key_path,
                               const std::string& value_name, const std::string& fallback);

// A stored drive path "X:\dir\sub" as the folder it names in the Wine prefix,
// "<prefix>/dosdevices/x:/dir/sub"; any other text, or any text when no prefix
// can be named (neither WINEPREFIX nor HOME set), comes back unchanged.
std::string MapDrivePath(const std::string& text);

// How a value lookup in registry file bytes ended.
enum class RegistryStatus {
  NoKey,     // not a registry file, or the key is not in it
  NoValue,   // the key has no such value, or the value has no bytes
  Text,      // a text value: text holds it
  NotText,   // a value of another kind
  BadData,   // the value's line cannot be parsed
};

struct RegistryLookup {
  RegistryStatus status = RegistryStatus::NoKey;
  std::string text;  // UTF-8, for Text
};

// Looks value_name up in key_path (components joined by single backslashes)
// in the bytes of a registry file. Never fails: every outcome is a status.
RegistryLookup FindRegistryValue(const uint8_t* data, size_t size, const std::string& key_path,
                                 const std::string& value_name);

}  // namespace talvo
