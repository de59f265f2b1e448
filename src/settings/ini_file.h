// Settings (INI profile) file bytes, read and edited with the Windows profile
// rules so that a file edited on either system reads the same.
//
// Syntax, as this reader understands it (bytes, no code-page conversion):
// - Lines end in LF or CR LF; a lone CR does not end a line. A leading UTF-8
//   byte-order mark is skipped. Blanks and tabs around names and values are
//   dropped (so are CRs at the end of a line).
// - A line whose first non-blank byte is ';' is a comment.
// - A line whose first non-blank byte is '[' and that holds a ']' starts a
//   section; its name lies between the '[' and the last ']' of the line,
//   without surrounding blanks. Text after that ']' is ignored. A '[' line
//   without ']' starts nothing: it is an ordinary line of the section before.
// - Inside a section, "key = value" sets a key; the first '=' splits the line.
//   A line without '=' sets nothing. Lines before the first section belong to
//   no section and are never read.
// - Section and key names match without regard to ASCII case; the first
//   matching key wins, searching every section of that name in file order.
// - A value that starts and ends with the same quote (" or ') loses that one
//   pair. A value is returned up to its first NUL byte and at most
//   kMaxProfileValue bytes; the rest is not read.
// - Any other bytes (binary junk, NULs, overlong lines) are tolerated: they
//   only fail to match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// The longest value a read returns, in bytes: the Windows profile functions
// fill a 2048-byte buffer, the last byte being the terminator.
constexpr size_t kMaxProfileValue = 2047;

// The largest settings file that is read or rewritten. A hand-edited settings
// file is a few KiB; this keeps a wrong path (a disk image, a log) from being
// loaded into memory, while leaving room for any real file.
constexpr uint64_t kMaxProfileFileSize = 16u << 20;

// Reads key in section of file bytes. True with the value when the key is
// present (even with an empty value); false, with value untouched, when the
// section or the key is missing.
bool ProfileFindValue(const uint8_t* data, size_t size, const std::string& section,
                      const std::string& key, std::string& value);

// The same lookup, giving where the value that ProfileFindValue returns lies
// in data: bytes [begin, end). False, with begin and end untouched, when the
// section or the key is missing.
bool ProfileFindValueSpan(const uint8_t* data, size_t size, const std::string& section,
                          const std::string& key, size_t& begin, size_t& end);

// True when the file bytes hold a section of that name (any ASCII case).
bool ProfileHasSection(const uint8_t* data, size_t size, const std::string& section);

// The names of the file's sections in file order, each once (the first
// spelling of a name that recurs in another case).
std::vector<std::string> ProfileSectionNames(const uint8_t* data, size_t size);

// Sets key in section to value: replaces the first matching key's value, or
// adds the key after the last non-blank line of the first section of that
// name, or adds the section at the end of the file. Every other byte stays as
// it was; new lines take the file's line ends (CR LF for a new file). out
// receives the new file. False
// (out unspecified) when the entry cannot be stored as one line that reads
// back the same: a CR, LF or NUL in any of the texts, a key containing '=' or
// starting with ';' or '[', or a name with blanks or tabs around it. A value
// with blanks around it, or one that starts and ends with the same quote, is
// written inside double quotes so that it reads back unchanged.
bool ProfileEdit(const uint8_t* data, size_t size, const std::string& section,
                 const std::string& key, const std::string& value, std::string& out);

}  // namespace talvo
