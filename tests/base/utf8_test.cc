// The conversions between UTF-8 and UTF-16, above all what becomes of a
// surrogate without its partner under each rule.
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

// UTF-16 to UTF-8: pairs join, lone surrogates follow the rule.
TEST(Utf8FromUtf16, SurrogatesByTheRule) {
  // Strict turns each lone surrogate into the three bytes EF BF BD; kKept encodes the unit itself,
  // so D800 (1101 1000 0000 0000) becomes ED A0 80.
  struct Case {
    const char* what;
    std::u16string units;
    std::string strict;
    std::string kept;
  } cases[] = {
      {"empty", u"", "", ""},
      {"ASCII, NUL kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3),
       std::string("a\0b", 3)},
      {"two and three bytes", u"\u00E9\u5B8B", "\xC3\xA9\xE5\xAE\x8B", "\xC3\xA9\xE5\xAE\x8B"},
      {"a pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"the last pair", u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"lone high at the end", u"a\xD800", "a\xEF\xBF\xBD", "a\xED\xA0\x80"},
      {"lone high before a letter", u"\xDBFFx", "\xEF\xBF\xBDx", "\xED\xAF\xBFx"},
      {"lone low", u"\xDC00", "\xEF\xBF\xBD", "\xED\xB0\x80"},
      {"low then high: two lone units", u"\xDFFF\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD",
       "\xED\xBF\xBF\xED\xA0\x80"},
      {"two highs then a low", u"\xD800\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80",
       "\xED\xA0\x80\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8FromUtf16(c.units), c.strict) << c.what;
    EXPECT_EQ(Utf8FromUtf16(c.units, Surrogates::kKept), c.kept) << c.what;
    // What kKept gives reads back unit for unit.
    std::u16string back;
    EXPECT_TRUE(Utf16FromUtf8(c.kept, back, Surrogates::kKept)) << c.what;
    EXPECT_EQ(back, c.units) << c.what;
  }
}

// UTF-8 to UTF-16: only valid UTF-8 converts; an encoded surrogate only
// under kKept.
TEST(Utf16FromUtf8, OnlyValidTextConverts) {
  struct Case {
    const char* what;
    std::string bytes;
    bool strict_ok;
    bool kept_ok;
    std::u16string units;  // when it converts
  } cases[] = {
      {"empty", "", true, true, u""},
      {"ASCII", "Tahoma", true, true, u"Tahoma"},
      {"localised face name", "\xE5\xAE\x8B\xE4\xBD\x93", true, true, u"\u5B8B\u4F53"},
      {"four bytes", "\xF0\x9F\x98\x80", true, true, u"\xD83D\xDE00"},
      {"encoded lone high", "\xED\xA0\x80", false, true, u"\xD800"},
      {"encoded lone low", "\xED\xBF\xBF", false, true, u"\xDFFF"},
      {"stray continuation", "a\x80", false, false, u""},
      {"cut short", "\xE5\xAE", false, false, u""},
      {"lead then ASCII",
       "\xC3"
       "a",
       false, false, u""},
      {"overlong slash", "\xC0\xAF", false, false, u""},
      {"overlong three bytes", "\xE0\x80\xAF", false, false, u""},
      {"overlong four bytes", "\xF0\x80\x80\xAF", false, false, u""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, false, u""},
      {"no UTF-8 lead", "\xFF", false, false, u""},
      {"ANSI bytes", "Caf\xE9", false, false, u""},
  };
  for (const Case& c : cases) {
    // Both outputs start non-empty, so a failed conversion must be seen to leave them empty
    // instead of half-filled.
    std::u16string strict = u"left over", kept = u"left over";
    EXPECT_EQ(Utf16FromUtf8(c.bytes, strict), c.strict_ok) << c.what;
    EXPECT_EQ(Utf16FromUtf8(c.bytes, kept, Surrogates::kKept), c.kept_ok) << c.what;
    // IsUtf8 must agree with strict conversion for every case, surrogate cases included.
    EXPECT_EQ(IsUtf8(c.bytes), c.strict_ok) << c.what;
    EXPECT_EQ(strict, c.strict_ok ? c.units : u"") << c.what;
    EXPECT_EQ(kept, c.kept_ok ? c.units : u"") << c.what;
    // A strict success must also go back to exactly the same bytes.
    if (c.strict_ok) {
      EXPECT_EQ(Utf8FromUtf16(strict), c.bytes) << c.what;
    }
  }
}

// A byte sequence that is not one character leaves the position where it was.
TEST(NextUtf8Char, StopsAtWhatIsNoCharacter) {
  // C3 A9 is one two-byte character (0xE9); E5 AE is a three-byte sequence cut short.
  const std::string text = "\xC3\xA9\xE5\xAE";
  size_t at = 0;
  uint32_t cp = 0;
  ASSERT_TRUE(NextUtf8Char(text, at, cp));
  EXPECT_EQ(cp, 0xE9u);
  EXPECT_EQ(at, 2u);
  // The failure must leave at on the cut-short sequence, at 2, and not move it past the bytes.
  EXPECT_FALSE(NextUtf8Char(text, at, cp));
  EXPECT_EQ(at, 2u);
}

// Every code point goes through both forms and back.
TEST(Utf8FromUtf16, EveryCodePointGoesBothWays) {
  // Over a million code points, each checked four ways; ASSERT stops at the first mismatch instead
  // of reporting every following one.
  for (uint32_t cp = 0; cp <= kMaxCodePoint; ++cp) {
    if (IsSurrogate(cp)) continue;
    std::u16string units;
    AppendUtf16(units, cp);
    size_t at = 0;
    ASSERT_EQ(NextUtf16Char(units, at), cp);
    ASSERT_EQ(at, units.size());
    std::string bytes;
    AppendUtf8(bytes, cp);
    ASSERT_EQ(Utf8FromUtf16(units), bytes) << cp;
    std::u16string back;
    ASSERT_TRUE(Utf16FromUtf8(bytes, back)) << cp;
    ASSERT_EQ(back, units) << cp;
  }
}

// The marks Notepad saves a text with; anything else, or a mark cut short,
// is no mark.
TEST(TextMark, OnlyWholeMarksCount) {
  struct Case {
    const char* what;
    std::string bytes;
    TextMark mark;
    size_t size;
  } cases[] = {
      {"UTF-8",
       "\xEF\xBB\xBF"
       "a",
       TextMark::kUtf8, 3},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", TextMark::kUtf8, 3},
      {"UTF-8 mark cut short", "\xEF\xBB", TextMark::kNone, 0},
      {"UTF-16LE",
       std::string("\xFF\xFE"
                   "a\0",
                   4),
       TextMark::kUtf16Le, 2},
      {"UTF-16BE", std::string("\xFE\xFF\0a", 4), TextMark::kUtf16Be, 2},
      {"one byte of a mark", "\xFF", TextMark::kNone, 0},
      {"plain text", "ab", TextMark::kNone, 0},
      {"empty", "", TextMark::kNone, 0},
  };
  for (const Case& c : cases) {
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(TextMarkOf(data, c.bytes.size()), c.mark) << c.what;
    // The size column is taken through the mark that was detected, so a mark cut short must report
    // size 0.
    EXPECT_EQ(TextMarkSize(TextMarkOf(data, c.bytes.size())), c.size) << c.what;
  }
}

TEST(Utf16Units, ByteOrderAndAnOddLastByte) {
  // 2D 4E gives 4E2D, and 3D D8 00 DE gives the pair D83D DE00 as two units; the odd last byte 41
  // is dropped.
  const uint8_t le[] = {0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE, 0x41};
  EXPECT_EQ(Utf16Units(le, sizeof le, false), std::u16string(u"\u4E2D\xD83D\xDE00"));
  const uint8_t be[] = {0x4E, 0x2D, 0x00, 0x41};
  EXPECT_EQ(Utf16Units(be, sizeof be, true), std::u16string(u"\u4E2DA"));
  // A single byte makes no unit, so the result is empty.
  EXPECT_EQ(Utf16Units(be, 1, true), std::u16string());
}

}  // namespace
}  // namespace talvo
