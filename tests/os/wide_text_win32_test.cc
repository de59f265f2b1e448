// Paths as the wide-character file calls take them.
#include "os/wide_text.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace talvo {
namespace {

// Concatenates part `times` times; zero or a negative count gives an empty string. It builds a
// folder long enough to push whole paths past MAX_PATH.
std::wstring Repeat(const std::wstring& part, int times) {
  std::wstring out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

TEST(SystemPath, ShortPathsAsTheyAreLongOnesInTheLongPathForm) {
  wchar_t here[MAX_PATH];
  // The returned count leaves out the terminating null, so the string built from it holds just the
  // directory name.
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, here);
  ASSERT_GT(n, 0u);
  std::wstring current(here, n);
  if (current.back() != L'\\') current += L'\\';
  // Each repeat is 6 characters (two Han, a space, two Hangul, a backslash), and 6 × 50 = 300,
  // which is past MAX_PATH (260).
  const std::wstring folder = Repeat(L"\u4E2D\u6587 \uAE00\uAF34\\", 50);  // 300 characters
  // The UTF-8 form goes into the inputs and the wide form into the expected outputs, so each case
  // also exercises the conversion.
  const std::string folder_utf8 = Utf8FromWide(folder);
  const struct {
    std::string path;
    std::wstring system;
  } cases[] = {
      {u8"C:\\中文 字体\\字库.bmp", L"C:\\\u4E2D\u6587 \u5B57\u4F53\\\u5B57\u5E93.bmp"},
      {"relative/short.res", L"relative/short.res"},  // short: the system's own rules
      {"", L""},
      {"C:\\" + folder_utf8 + "x.res", L"\\\\?\\C:\\" + folder + L"x.res"},
      {"C:/" + folder_utf8 + "x.res", L"\\\\?\\C:\\" + folder + L"x.res"},
      {"C:\\a\\..\\" + folder_utf8 + ".\\x.res", L"\\\\?\\C:\\" + folder + L"x.res"},
      {"\\\\server\\share\\" + folder_utf8 + "x.res",
       L"\\\\?\\UNC\\server\\share\\" + folder + L"x.res"},
      {"//server/share/" + folder_utf8 + "x.res",
       L"\\\\?\\UNC\\server\\share\\" + folder + L"x.res"},
      {folder_utf8 + "x.res", L"\\\\?\\" + current + folder + L"x.res"},
      {"\\\\?\\C:\\" + folder_utf8 + "x.res", L"\\\\?\\C:\\" + folder + L"x.res"},
      // No UTF-8: names nothing.
      {"C:\\\xC0\xAF.res", L""},
      {"C:\\\xE4\xB8.res", L""},
  };
  // Streaming c.path names the failing case in the test output.
  for (const auto& c : cases) {
    EXPECT_TRUE(SystemPath(c.path) == c.system) << c.path;
  }
}

TEST(WideText, Utf8BothWays) {
  std::wstring wide;
  // U+1F600 lies beyond the 16-bit range, so it must come back as the surrogate pair D83D DE00,
  // the last two units expected below.
  ASSERT_TRUE(WideFromUtf8(u8"한국어 日本語 \U0001F600", wide));
  EXPECT_TRUE(wide == L"\uD55C\uAD6D\uC5B4 \u65E5\u672C\u8A9E \xD83D\xDE00");
  EXPECT_EQ(Utf8FromWide(wide), u8"한국어 日本語 \U0001F600");
  // A lone high surrogate has no UTF-8 form. It becomes U+FFFD (EF BF BD), and the rest of the
  // text still converts.
  EXPECT_EQ(Utf8FromWide(std::wstring(1, wchar_t(0xD800)) + L"x"), "\xEF\xBF\xBDx");
  // 0xFF never occurs in UTF-8. The call fails and clears the output rather than leaving the
  // earlier text in it.
  EXPECT_FALSE(WideFromUtf8("\xFF", wide));
  EXPECT_TRUE(wide.empty());
}

}  // namespace
}  // namespace talvo
