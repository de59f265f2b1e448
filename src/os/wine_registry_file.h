// The text format of a Wine prefix's registry files (user.reg, system.reg).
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

// How a value lookup in registry file bytes ended.
enum class RegistryStatus {
  NoKey,    // not a registry file, or the key is not in it
  NoValue,  // the key has no such value, or the value has no bytes
  Text,     // a text value: text holds it
  NotText,  // a value of another kind
  BadData,  // the value's line cannot be parsed
};

struct [[nodiscard]] RegistryLookup {
  RegistryStatus status = RegistryStatus::NoKey;
  std::string text;  // UTF-8, for Text
};

// Looks value_name up in key_path (components joined by single backslashes)
// in the bytes of a registry file. Never fails: every outcome is a status.
RegistryLookup FindRegistryValue(const uint8_t* data, size_t size, const std::string& key_path,
                                 const std::string& value_name);

}  // namespace talvo
