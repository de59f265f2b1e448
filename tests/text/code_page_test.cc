/*
 * Tests of the code page rules: a POSIX locale name gives the ANSI code page, a TALVOFONT_ACP
 * override replaces it, and the OEM code page follows from the ANSI one. A font character set
 * number maps to a fixed code page or to one of the system pair, and each code page opens a
 * decoder that turns bytes into characters. Every case here builds its SystemCodePages through
 * SystemCodePagesFor, so the process environment is never read.
 */
#include "text/code_page.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"

#include "text/code_page_decoder.h"

#include "support/test_support.h"

namespace talvo {
namespace {

// Only the language before the underscore counts, and its case is ignored: "ZH_cn" gives 936, and
// "jax_XX" gives 1252 rather than matching "ja". A bare "zh" without a region falls back to 1252,
// but a bare "ja" gives 932.
TEST(CodePage, LocaleTable) {
  struct Case {
    const char* locale;
    int code_page;
  } cases[] = {
      {"zh_CN.UTF-8", 936},   {"zh_SG", 936},  {"zh_TW.Big5", 950},   {"zh_HK", 950},
      {"zh_MO.UTF-8", 950},   {"zh", 1252},    {"ja_JP.UTF-8", 932},  {"ja", 932},
      {"ko_KR.EUC-KR", 949},  {"th_TH", 874},  {"vi_VN", 1258},       {"el_GR", 1253},
      {"tr_TR", 1254},        {"he_IL", 1255}, {"ar_EG", 1256},       {"fa_IR", 1256},
      {"ur_PK", 1256},        {"lt_LT", 1257}, {"lv_LV", 1257},       {"et_EE", 1257},
      {"ru_RU.KOI8-R", 1251}, {"uk_UA", 1251}, {"be_BY", 1251},       {"bg_BG", 1251},
      {"mk_MK", 1251},        {"kk_KZ", 1251}, {"sr_RS@latin", 1251}, {"pl_PL", 1250},
      {"cs_CZ", 1250},        {"sk_SK", 1250}, {"hu_HU", 1250},       {"ro_RO", 1250},
      {"hr_HR", 1250},        {"sl_SI", 1250}, {"sq_AL", 1250},       {"bs_BA", 1250},
      {"de_DE.UTF-8", 1252},  {"en_US", 1252}, {"C", 1252},           {"POSIX", 1252},
      {"C.UTF-8", 1252},      {"", 1252},      {"ZH_cn", 936},        {"jax_XX", 1252},
  };
  for (const Case& c : cases) EXPECT_EQ(CodePageOfLocale(c.locale), c.code_page) << c.locale;
}

// An override that names no code page is kept, and refused by every question
// that needs a code page, with the text as it was written.
TEST(CodePage, BadOverrideIsAnError) {
  // These cover a leading blank, trailing letters, zero, a sign, 65536 (one past the largest
  // accepted value) and a number too long for any integer type.
  for (const char* bad : {"abc", "0", "65536", "-5", "12x", " 936", "99999999999999999999"}) {
    // The locale would give 932, so a throw below comes from the invalid override, not from the
    // locale.
    const SystemCodePages pages = SystemCodePagesFor(bad, "ja_JP.UTF-8");
    EXPECT_TRUE(pages.override_invalid) << bad;
    // Both the ANSI and the OEM question must fail, and with the same message.
    for (int (*ask)(const SystemCodePages&) : {&AnsiCodePage, &OemCodePage}) {
      try {
        ask(pages);
        ADD_FAILURE() << bad;
      } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::CodePage);
        EXPECT_EQ(std::string(e.what()),
                  std::string("TALVOFONT_ACP is not a code page number: \"") + bad + "\"");
      }
    }
    // Charset 1 needs the ANSI page and 255 needs the OEM page, so both fail; 134 maps to a fixed
    // 936 and still works.
    EXPECT_THROW(CodePageOfCharset(1, pages), Error) << bad;
    EXPECT_THROW(CodePageOfCharset(255, pages), Error) << bad;
    EXPECT_EQ(CodePageOfCharset(134, pages), 936) << bad;  // needs neither
  }
}

TEST(CodePage, OverrideNamesBothCodePages) {
  struct Case {
    const char* acp;
    int ansi;
    int oem;
  } cases[] = {{"1250", 1250, 852}, {"936", 936, 936}, {"1", 1, 437}, {"65535", 65535, 437}};
  for (const Case& c : cases) {
    const SystemCodePages pages = SystemCodePagesFor(c.acp, "ja_JP.UTF-8");
    EXPECT_FALSE(pages.override_invalid) << c.acp;
    EXPECT_EQ(AnsiCodePage(pages), c.ansi) << c.acp;
    EXPECT_EQ(OemCodePage(pages), c.oem) << c.acp;
  }
}

TEST(CodePage, OemTable) {
  struct Case {
    int ansi;
    int oem;
  } cases[] = {{932, 932},  {936, 936},  {949, 949},  {950, 950}, {1251, 866},
               {1250, 852}, {1252, 437}, {1253, 437}, {874, 437}};
  // The four CJK pages are their own OEM pages.
  for (const Case& c : cases) EXPECT_EQ(OemCodePageFor(c.ansi), c.oem) << c.ansi;
}

TEST(CodePage, CharsetTable) {
  // The override makes ANSI 1251 and OEM 866, so charset 1 gives 1251 and 255 gives 866.
  const SystemCodePages pages = SystemCodePagesFor("1251", "");
  struct Case {
    int charset;
    int code_page;
  } cases[] = {
      {0, 1252},   {1, 1251},   {2, kSymbolCodePage}, {77, kMacCodePage}, {128, 932},  {129, 949},
      {130, 1361}, {134, 936},  {136, 950},           {161, 1253},        {162, 1254}, {163, 1258},
      {177, 1255}, {178, 1256}, {186, 1257},          {204, 1251},        {222, 874},  {238, 1250},
      {255, 866},  {3, 1251},   {100, 1251},          {390, 936},         {-1, 866},
  };
  // Unknown charsets 3 and 100 give the ANSI page. 390 is 134 plus 256 and gives 936, and -1 gives
  // 866 like 255, so only the low byte of the number selects the code page here.
  for (const Case& c : cases)
    EXPECT_EQ(CodePageOfCharset(c.charset, pages), c.code_page) << c.charset;
}

TEST(CodePage, ConverterNames) {
  EXPECT_EQ(CodePageConverterName(936), "CP936");
  EXPECT_EQ(CodePageConverterName(1361), "JOHAB");
  EXPECT_EQ(CodePageConverterName(kMacCodePage), "MACINTOSH");
  EXPECT_EQ(CodePageConverterName(kGb2312CodePage), "GB2312");
  // The symbol page has no converter name, yet it still opens and decodes below.
  EXPECT_EQ(CodePageConverterName(kSymbolCodePage), "");
}

TEST(CodePage, MissingConverterIsAClearError) {
  try {
    OpenCodePageDecoder(12345);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::CodePage);
    // The message must carry the code page number so the user can tell which converter is missing.
    EXPECT_NE(std::string(e.what()).find("12345"), std::string::npos) << e.what();
  }
}

TEST(CodePage, EveryCharsetCodePageOpens) {
  const SystemCodePages pages = SystemCodePagesFor("", "");
  // Empty override and locale select 1252 and OEM 437 for charsets 1 and 255.
  for (int charset :
       {0, 1, 2, 77, 128, 129, 130, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238, 255}) {
    EXPECT_NO_THROW(OpenCodePageDecoder(CodePageOfCharset(charset, pages))) << charset;
  }
}

TEST(CodePage, Decoding) {
  struct Case {
    int code_page;
    std::string bytes;
    std::vector<uint32_t> chars;
  } cases[] = {
      {936, "\xD2\xBB", {0x4E00}},           // one double-byte character
      {936, "AB", {0x41, 0x42}},             // two single bytes
      {936, std::string("\0A", 2), {0x41}},  // the zero byte yields nothing
      {936, std::string("A\0", 2), {0x41}},
      {936, std::string("\0\0", 2), {}},
      {936, std::string("\xD2\0", 2), {}},  // a lead byte without a trail byte
      {936, "\xFF\xA1", {}},                // unmapped, then a lone lead byte
      {936, "\x81\x30", {0x30}},            // the pair is no character: bytes alone
      {936, "\x80", {0x20AC}},
      {936, "\xD2\xBB\xD8\xAD", {0x4E00, 0x4E28}},
      {936, "A\xD2\xBB", {0x41, 0x4E00}},
      {932, "\x88\x9F", {0x4E9C}},
      {932, "\x82\xA0", {0x3042}},
      {932, "\xB1\xB1", {0xFF71, 0xFF71}},  // half-width kana are single bytes
      {949, "\xB0\xA1", {0xAC00}},
      {1361, "\x88\x61", {0xAC00}},
      {950, "\xA4\x40", {0x4E00}},
      {1252, "\xD2\xBB", {0xD2, 0xBB}},  // no pairs in a single-byte code page
      {1252, "\x80", {0x20AC}},
      {1258, "a\xEC", {0x61, 0x301}},  // a base letter and its accent stay two
      {1251, "\xC0", {0x410}},
      {kMacCodePage, "\xA5", {0x2022}},
      {kSymbolCodePage, std::string("A\0\xFF", 3), {0xF041, 0xF0FF}},
  };
  // A zero byte is dropped, and so is a lead byte with no valid trail. After "\x81\x30" fails as a
  // pair, 0x81 is dropped and 0x30 is read alone. Symbol bytes become 0xF000 plus the byte.
  for (const Case& c : cases) {
    CodePageDecoderPtr decoder = OpenCodePageDecoder(c.code_page);
    EXPECT_EQ(DecodeCodeBytes(*decoder, c.bytes), c.chars) << c.code_page << " " << c.bytes;
  }
}

TEST(CodePage, DoubleByteOnlyWhenMappedTogether) {
  CodePageDecoderPtr gbk = OpenCodePageDecoder(936);
  // Seven is a marker: when a decode fails, the output must keep it.
  uint32_t c = 7;
  EXPECT_TRUE(DecodeDoubleByte(*gbk, 0xD2, 0xBB, c));
  EXPECT_EQ(c, 0x4E00u);
  c = 7;
  EXPECT_FALSE(DecodeDoubleByte(*gbk, 'A', 'B', c));
  EXPECT_FALSE(DecodeDoubleByte(*gbk, 0x81, 0x30, c));
  // A zero byte is never a lead byte.
  EXPECT_FALSE(DecodeDoubleByte(*gbk, 0, 0xBB, c));
  EXPECT_EQ(c, 7u);
  CodePageDecoderPtr latin = OpenCodePageDecoder(1252);
  EXPECT_FALSE(DecodeDoubleByte(*latin, 0xD2, 0xBB, c));
}

// Used where the code tables are made, which is the Linux build: Wine has no
// code page 20936.
TEST(CodePage, Gb2312ProperLacksTheAdditionsOf936) {
  CodePageDecoderPtr gb2312;
  try {
    gb2312 = OpenCodePageDecoder(kGb2312CodePage);
  } catch (const Error& e) {
#ifdef _WIN32
    // On Windows a missing 20936 converter skips the test; elsewhere the error is rethrown and the
    // test fails.
    GTEST_SKIP() << e.what();
#else
    throw;
#endif
  }
  CodePageDecoderPtr gbk = OpenCodePageDecoder(936);
  uint32_t c = 0;
  EXPECT_TRUE(DecodeDoubleByte(*gb2312, 0xD2, 0xBB, c));
  EXPECT_TRUE(DecodeDoubleByte(*gbk, 0xA2, 0xA1, c));
  // 0xA2A1 decodes in 936 but not in GB2312 proper.
  EXPECT_FALSE(DecodeDoubleByte(*gb2312, 0xA2, 0xA1, c));
}

}  // namespace
// Unlike CodePageOfCharset, the name needs the whole number: 390, which has the low byte 134, and
// INT32_MIN both give "UNKNOWN".
TEST(CodePage, CharsetNamesCompareTheWholeNumber) {
  EXPECT_STREQ(CharsetName(134), "GB2312");
  EXPECT_STREQ(CharsetName(1), "DEFAULT");
  EXPECT_STREQ(CharsetName(255), "OEM");
  EXPECT_STREQ(CharsetName(77), "MAC");
  for (int32_t n : {3, -1, 390, 134 + 256, INT32_MIN}) EXPECT_STREQ(CharsetName(n), "UNKNOWN") << n;
}

}  // namespace talvo
