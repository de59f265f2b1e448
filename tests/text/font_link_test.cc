/*
 * Checks that LinkedFaceNames reads a UTF-16 font link value of NUL-separated "file,face[,scales]"
 * entries into UTF-8 face names. It trims spaces, skips entries with no face, stops at an empty
 * entry, keeps one spelling per case-insensitive name, and reads a bounded number of entries.
 */
#include "text/font_link.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace talvo {
namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

TEST(FontLink, FaceNamesOfAValue) {
  struct Case {
    const char* what;
    std::u16string value;
    Names names;
  } cases[] = {
      {"entries in order, scales dropped",
       u"MSGOTHIC.TTC,MS UI Gothic\0SIMSUN.TTC,SimSun,128,96\0\0"s,
       {"MS UI Gothic", "SimSun"}},
      {"a file alone and an empty face are passed over",
       u"MICROSS.TTF\0GULIM.TTC, \0MINGLIU.TTC, PMingLiU \0\0"s,
       {"PMingLiU"}},
      {"the empty text ends the list", u"A.TTF,First\0\0B.TTF,After\0\0"s, {"First"}},
      {"a last entry without its NUL", u"A.TTF,Only"s, {"Only"}},
      {"the same face twice, in another case", u"a,SimSun\0b,simsun\0"s, {"SimSun"}},
      {"non-ASCII names as UTF-8", u"a,\u5B8B\u4F53\0"s, {"\xE5\xAE\x8B\xE4\xBD\x93"}},
      {"an unpaired surrogate", u"a,X\xD800Y\0"s, {"X\xEF\xBF\xBDY"}},
      {"empty", u""s, {}},
  };
  // Each case's description is streamed into its failure message.
  for (const Case& c : cases) EXPECT_EQ(LinkedFaceNames(c.value), c.names) << c.what;
}

// A hostile value cannot make the list, or the work, unbounded.
TEST(FontLink, EntriesBeyondTheLimitAreNotRead) {
  std::u16string value;
  for (size_t i = 0; i < 10 * kMaxFontLinkEntries; ++i) {
    std::string name = "F" + std::to_string(i);
    // The names are plain ASCII, so widening each byte to one UTF-16 unit is exact.
    value += u"f.ttf," + std::u16string(name.begin(), name.end());
    value += u'\0';
  }
  Names names = LinkedFaceNames(value);
  // Names F0 up to the limit's last index are kept, so reading stops in order after the limit.
  ASSERT_EQ(names.size(), kMaxFontLinkEntries);
  EXPECT_EQ(names.back(), "F" + std::to_string(kMaxFontLinkEntries - 1));
}

}  // namespace
}  // namespace talvo
