/*
 * Tests the profile functions that work on raw byte buffers: ProfileFindValue looks up one key in
 * one section, ProfileEdit builds a file holding a key, and ProfileSectionNames lists the
 * sections. The reads go through a table of small files, then huge lines and random bytes, every
 * truncation of one file, and values written by ProfileEdit and read back.
 */
#include "settings/ini_file.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace talvo {
namespace {

// Passes the text as bytes with its length, so cases can hold NUL and bytes above 127.
bool Find(const std::string& file, const std::string& section, const std::string& key,
          std::string& value) {
  return ProfileFindValue(reinterpret_cast<const uint8_t*>(file.data()), file.size(), section, key,
                          value);
}

struct ReadCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  bool found;
  std::string value;
};

TEST(ProfileRead, Table) {
  // The table pins down these rules. Names match ignoring ASCII case only. Only LF ends a line;
  // CRs at a value's end come off, but inner CRs stay. When the first section of a name lacks the
  // key, a later section of that name can answer. After blanks are trimmed, one pair of matching
  // quotes comes off. The last ']' on a section line closes the name.
  const ReadCase cases[] = {
      {"CR LF", "[Path]\r\nDefault=C:\\Game\r\n", "Path", "Default", true, "C:\\Game"},
      {"LF", "[Path]\nDefault=/opt/game\n", "Path", "Default", true, "/opt/game"},
      {"no final line end", "[Path]\nDefault=x", "Path", "Default", true, "x"},
      {"names ignore case", "[pATH]\nDEFAULT=x\n", "Path", "Default", true, "x"},
      {"blanks and tabs around", " \t[ Path\t]  \r\n \tDefault \t=\t x  y \t\r\n", "Path",
       "Default", true, "x  y"},
      {"empty value", "[Path]\nDefault=\n", "Path", "Default", true, ""},
      {"blank value", "[Path]\nDefault =  \t\r\n", "Path", "Default", true, ""},
      {"missing key", "[Path]\nOther=1\n", "Path", "Default", false, ""},
      {"missing section", "[Font]\nDefault=1\n", "Path", "Default", false, ""},
      {"empty file", "", "Path", "Default", false, ""},
      {"first key wins", "[S]\nk=1\nK=2\n", "S", "k", true, "1"},
      {"first section wins", "[S]\nk=1\n[s]\nk=2\n", "S", "k", true, "1"},
      {"later section of the name", "[S]\na=1\n[T]\nk=0\n[S]\nk=2\n", "S", "k", true, "2"},
      {"key of another section", "[T]\nk=1\n[S]\n", "S", "k", false, ""},
      {"keys before any section", "k=1\n[S]\n", "S", "k", false, ""},
      {"comment line", "[S]\n;k=1\n", "S", "k", false, ""},
      {"indented comment", "[S]\n \t;k=1\nk=2\n", "S", "k", true, "2"},
      {"commented section", ";[S]\nk=1\n", "S", "k", false, ""},
      {"leading byte-order mark", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "S", "k", true, "1"},
      {"double quotes", "[S]\nk=\"a b\"\n", "S", "k", true, "a b"},
      {"single quotes", "[S]\nk='a'\n", "S", "k", true, "a"},
      {"quotes keep inner blanks", "[S]\nk = \" x \" \n", "S", "k", true, " x "},
      {"one pair only", "[S]\nk=\"\"x\"\"\n", "S", "k", true, "\"x\""},
      {"unmatched quotes", "[S]\nk=\"a'\n", "S", "k", true, "\"a'"},
      {"lone quote", "[S]\nk=\"\n", "S", "k", true, "\""},
      {"empty quotes", "[S]\nk=\"\"\n", "S", "k", true, ""},
      {"inner quotes", "[S]\nk=a \"b\" c\n", "S", "k", true, "a \"b\" c"},
      {"equals in value", "[S]\nk=a=b\n", "S", "k", true, "a=b"},
      {"line without equals", "[S]\nk\n", "S", "k", false, ""},
      {"line without equals, then key", "[S]\nk\nk=3\n", "S", "k", true, "3"},
      {"section line without bracket", "[S]\n[T\nk=1\n", "S", "k", true, "1"},
      {"no section from it", "[S]\n[T\nk=1\n", "T", "k", false, ""},
      {"text after the bracket", "[S] ; note\nk=1\n", "S", "k", true, "1"},
      {"last bracket closes", "[a]b] x\nk=1\n", "a]b", "k", true, "1"},
      {"empty section name", "[]\nk=1\n", "", "k", true, "1"},
      {"empty key name", "[S]\n=1\n", "S", "", true, "1"},
      {"NUL ends a value", std::string("[S]\nk=ab\0cd\n", 12), "S", "k", true, "ab"},
      {"NUL in a name", std::string("[S]\nk\0=1\n", 9), "S", "k", false, ""},
      {"CR inside a value", "[S]\nk=a\rb\r\n", "S", "k", true, "a\rb"},
      {"extra CRs at the end", "[S]\nk=v\r\r\n", "S", "k", true, "v"},
      {"lone CR does not end a line", "[S]\rk=1\n", "S", "k", false, ""},
      {"case folding is ASCII only", "[\xC3\x84]\nk=1\n", "\xC3\xA4", "k", false, ""},
      {"8-bit names match exactly", "[\xC3\x84]\nk=1\n", "\xC3\x84", "k", true, "1"},
  };
  for (const ReadCase& c : cases) {
    // Presetting the value shows that a miss leaves the output alone while a hit replaces it.
    std::string value = "untouched";
    EXPECT_EQ(Find(c.file, c.section, c.key, value), c.found) << c.what;
    EXPECT_EQ(value, c.found ? c.value : "untouched") << c.what;
  }
}

// Lengths 2046 and 2047 come back whole, while 2048 and 5000 are both cut to kMaxProfileValue
// bytes, with or without enclosing quotes.
TEST(ProfileRead, ValueIsCutAt2047Bytes) {
  const std::string full(5000, 'a');
  for (size_t length : {size_t{2046}, size_t{2047}, size_t{2048}, size_t{5000}}) {
    std::string value;
    ASSERT_TRUE(Find("[S]\nk=" + full.substr(0, length) + "\n", "S", "k", value));
    EXPECT_EQ(value, full.substr(0, std::min(length, kMaxProfileValue))) << length;
    // Quotes come off before the cut, as the profile functions do it.
    ASSERT_TRUE(Find("[S]\nk=\"" + full.substr(0, length) + "\"\n", "S", "k", value));
    EXPECT_EQ(value, full.substr(0, std::min(length, kMaxProfileValue))) << length;
  }
}

TEST(ProfileRead, HugeLinesAndJunkAreSkipped) {
  // Lines of 3 MiB of 'x', 1 MiB of '[' and 1 MiB of '=' must not stop the scan: the key after
  // them is still found.
  std::string file = std::string(3u << 20, 'x') + "\n[S]\n" + std::string(1u << 20, '[') +
                     "\nk=1\n" + std::string(1u << 20, '=') + "\n";
  std::string value;
  ASSERT_TRUE(Find(file, "S", "k", value));
  EXPECT_EQ(value, "1");

  std::string junk;
  // A fixed-seed linear congruential generator gives the same 200000 bytes each run, taking bits
  // 16 to 23 of each state. The valid section appended after the junk must still be found.
  uint32_t seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 1103515245 + 12345;
    junk += static_cast<char>(seed >> 16);
  }
  Find(junk, "S", "k", value);  // must not crash; any answer will do
  ASSERT_TRUE(Find(junk + "\n[S]\nk=2\n", "S", "k", value));
  EXPECT_EQ(value, "2");
}

// Every cut of a file either misses the key or gives a prefix of its value.
TEST(ProfileRead, TruncatedAtEveryLength) {
  const std::string file =
      "\xEF\xBB\xBF; settings\r\n[Font]\r\nname=Tahoma\r\n\r\n[Path]\r\nDefault = C:\\Game \r\n";
  // Each prefix either misses the key or gives a prefix of "C:\Game". Blanks are trimmed, so a cut
  // in the trailing blank or CR still gives the whole value, and only the full file is required to
  // find it.
  for (size_t n = 0; n <= file.size(); ++n) {
    std::string value;
    if (Find(file.substr(0, n), "Path", "Default", value)) {
      EXPECT_EQ(value, std::string("C:\\Game").substr(0, value.size())) << n;
    } else {
      EXPECT_LT(n, file.size()) << n;
    }
  }
}

TEST(ProfileWrite, ValuesReadBackUnchanged) {
  for (const char* value : {"", " ", "\t", "a b", " lead", "trail\t", "\"", "\"\"", "'a'", "\"a'",
                            "\"a\" b \"c\"", "=;[x]", "x\"", "\xE4\xB8\xAD"}) {
    std::string out;
    ASSERT_TRUE(ProfileEdit(nullptr, 0, "Path", "Default", value, out)) << value;
    std::string back;
    ASSERT_TRUE(Find(out, "Path", "Default", back)) << value;
    EXPECT_EQ(back, value);
  }
}

// Sections as the reader finds them: in file order, a name met again in
// another case once, a '[' line without ']' and lines before a mark no section.
TEST(ProfileSectionNames, InFileOrderEachOnce) {
  const std::string file =
      "\xEF\xBB\xBF[ Japanese ]\r\nCharset=128\r\n[broken\r\n; [comment]\r\n"
      "[Korean]x\n[JAPANESE]\n[]\n";
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  // The byte-order mark is skipped and " Japanese " is trimmed. "[broken" and the commented line
  // give no section, and the text after "]" on the Korean line is ignored. "[JAPANESE]" is dropped
  // as a repeat in another case, and the empty name is kept.
  EXPECT_EQ(ProfileSectionNames(data, file.size()),
            (std::vector<std::string>{"Japanese", "Korean", ""}));
  EXPECT_TRUE(ProfileSectionNames(data, 0).empty());
}

}  // namespace
}  // namespace talvo
