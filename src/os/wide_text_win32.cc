#include "os/wide_text.h"

#include <windows.h>

#include "base/utf8.h"

namespace talvo {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

bool WideFromUtf8(std::string_view utf8, std::wstring& wide) {
  std::u16string units;
  const bool converted = Utf16FromUtf8(utf8, units);
  wide.assign(units.begin(), units.end());
  return converted;
}

std::string Utf8FromWide(std::wstring_view wide) {
  return Utf8FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

namespace {

// Paths this long need the long-path form: CreateDirectoryW refuses a folder
// name that leaves no room for an 8.3 file name (MAX_PATH - 12), the other
// calls anything from MAX_PATH on.
constexpr size_t kLongPathFrom = MAX_PATH - 12;

}  // namespace

std::wstring SystemPath(const std::string& path) {
  std::wstring wide;
  if (!WideFromUtf8(path, wide)) return std::wstring();
  if (wide.size() < kLongPathFrom || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), needed, &full[0], nullptr);
  if (got == 0 || got >= needed) return wide;
  full.resize(got);
  for (wchar_t& c : full) {
    if (c == L'/') c = L'\\';
  }
  // A device path (\\.\) has no long form; it stays as it is.
  if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace talvo
