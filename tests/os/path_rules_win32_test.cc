// Windows path rules on UTF-8 paths: no byte of a character beyond ASCII ends
// a folder name, whatever the system's code page (CMake runs these tests
// under a double-byte one too, where those bytes are lead bytes).
#include "os/path_rules.h"

#include <cstdlib>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(PathRules, FolderPartOfUtf8Paths) {
  const char* wanted = std::getenv("TALVO_TEST_CODE_PAGE");
  if (wanted != nullptr && std::to_string(GetACP()) != wanted)
    GTEST_SKIP() << "this run has code page " << GetACP() << ", not " << wanted
                 << ": its locale is missing (tools/win-test.sh makes it with localedef)";
  const struct {
    std::string path;
    size_t folder_part;
  } cases[] = {
      {u8"C:\\中\\x.bmp", 7},  // 中 ends in 0xAD, a lead byte of code page 936
      {u8"C:\\中文 字体\\字库 sheet.bmp", 17},
      {u8"한국어/日本語.res", 10},
      {u8"D:字库.bmp", 2},
      {u8"字库.bmp", 0},
      {"\\\\server\\share\\x", 15},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderPartLength(c.path), c.folder_part) << c.path;
  EXPECT_TRUE(IsAbsolutePath(u8"C:\\中文"));
  EXPECT_TRUE(IsAbsolutePath(u8"\\\\服务器\\共享"));
  EXPECT_FALSE(IsAbsolutePath(u8"中:\\x"));
}

}  // namespace
}  // namespace talvo
