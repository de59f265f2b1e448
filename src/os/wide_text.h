// Text for the wide-character calls of Windows: the tool keeps every text
// (paths above all) in UTF-8, the system takes and gives UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace talvo {

// utf8 as UTF-16 in wide; false when utf8 is not valid UTF-8 (wide is then
// empty): such a text names nothing, and is never guessed at.
bool WideFromUtf8(std::string_view utf8, std::wstring& wide);

// UTF-16 text as UTF-8; a lone surrogate becomes U+FFFD. Never fails.
std::string Utf8FromWide(std::wstring_view wide);

// path as the wide-character file calls take it: from MAX_PATH - 12
// characters on (where CreateDirectoryW stops) made absolute, with
// backslashes only, in the long-path form (\\?\C:\..., \\?\UNC\server\...).
// A text that is no UTF-8 names nothing: the empty name, which every call
// refuses as not found.
std::wstring SystemPath(const std::string& path);

}  // namespace talvo
