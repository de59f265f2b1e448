// The registry on Windows: a key the test writes in the current user's
// registry and removes again.
#include "os/registry.h"

#include <gtest/gtest.h>

#include "base/errors.h"

#include "support/test_registry_win32.h"

namespace talvo {
namespace {

std::string Read(const talvo_test::TestRegistryKey& key, const std::string& name) {
  return ReadRegistryString("", RegistryRoot::CurrentUser, key.key_path, name, "fallback");
}

std::string ErrorOf(const talvo_test::TestRegistryKey& key, const std::string& name) {
  try {
    (void)Read(key, name);
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Registry);
    return e.what();
  }
  return "no error";
}

TEST(Registry, TextValues) {
  talvo_test::TestRegistryKey key;
  key.SetText("installinfo", "C:\\Games\\Morv");
  key.SetText(u8"安装", u8"D:\\游戏\\한국어 게임\\日本語");
  key.SetText("expandable", "%ProgramFiles%\\Morv", REG_EXPAND_SZ);
  key.Set("empty", REG_SZ, "", 0);
  key.Set("empty number", REG_DWORD, "", 0);
  key.Set("two texts", REG_SZ, "a\0b", 4);
  key.Set("unterminated", REG_SZ, "abc", 3);
  EXPECT_EQ(Read(key, "installinfo"), "C:\\Games\\Morv");
  EXPECT_EQ(Read(key, "INSTALLINFO"), "C:\\Games\\Morv");  // names match without regard to case
  // Any script, whatever the system's code page, in the key, the name and the text.
  EXPECT_EQ(Read(key, u8"安装"), u8"D:\\游戏\\한국어 게임\\日本語");
  EXPECT_EQ(Read(key, "expandable"), "%ProgramFiles%\\Morv");  // as stored
  EXPECT_EQ(Read(key, "empty"), "");
  EXPECT_EQ(Read(key, "empty number"), "");
  EXPECT_EQ(Read(key, "two texts"), "a");
  EXPECT_EQ(Read(key, "unterminated"), "abc");
  EXPECT_EQ(Read(key, "missing"), "");
}

TEST(Registry, OtherKindsAreErrors) {
  talvo_test::TestRegistryKey key;
  const DWORD number = 1;
  key.Set("number", REG_DWORD, &number, sizeof number);
  key.Set("bytes", REG_BINARY, "\x01\x02", 2);
  key.Set("texts", REG_MULTI_SZ, "a\0b\0", 5);
  for (const char* name : {"number", "bytes", "texts"})
    EXPECT_EQ(ErrorOf(key, name), std::string("Invalid data type for '") + name + "'");
}

TEST(Registry, MissingKeyGivesTheFallback) {
  talvo_test::TestRegistryKey key;
  EXPECT_EQ(ReadRegistryString("", RegistryRoot::CurrentUser, key.key_path + "\\Nope", "x", "fb"),
            "fb");
  EXPECT_EQ(
      ReadRegistryString("", RegistryRoot::CurrentUser, "Software\\Morv\\\\Install", "x", "fb"),
      "fb");
}

// The raw texts of a value, as the font links are read: text and multi-text
// values whole, with their NULs; anything else, or too much, gives nothing.
TEST(Registry, SystemTextsAsStored) {
  talvo_test::TestRegistryKey key;
  const DWORD number = 1;
  // Set stores through the ANSI call, which widens a text kind's bytes.
  key.Set("links", REG_MULTI_SZ, "A.TTC,A\0B.TTF,B\0", 17);
  key.SetText("one", u8"宋体");
  key.Set("number", REG_DWORD, &number, sizeof number);
  const auto texts = [&](const std::string& name, size_t max_bytes = 1024) {
    return ReadSystemRegistryTexts(RegistryRoot::CurrentUser, key.key_path, name, max_bytes);
  };
  EXPECT_EQ(texts("links"), std::u16string(u"A.TTC,A\0B.TTF,B\0", 17));
  EXPECT_EQ(texts("one"), std::u16string(u"\u5B8B\u4F53\0", 3));
  EXPECT_EQ(texts("links", 17 * sizeof(wchar_t)).size(), 17u);  // at the limit
  EXPECT_EQ(texts("links", 17 * sizeof(wchar_t) - 1), u"");     // past it
  EXPECT_EQ(texts("number"), u"");
  EXPECT_EQ(texts("missing"), u"");
  EXPECT_EQ(
      ReadSystemRegistryTexts(RegistryRoot::CurrentUser, key.key_path + "\\Nope", "links", 1024),
      u"");
}

TEST(Registry, DrivePathsAreNotMapped) {
  EXPECT_EQ(MapDrivePath("C:\\Games\\Morv", "/pfx"), "C:\\Games\\Morv");
}

}  // namespace
}  // namespace talvo
