// A code page held whole: both ways agree with the system's converter, a
// character with several codes takes the single byte or the lowest pair, and
// a character the code page lacks has no code.
#include "text/code_page_table.h"

#include <gtest/gtest.h>

#include "text/code_page_decoder.h"

namespace talvo {
namespace {

TEST(CodePageTable, Gbk) {
  const CodePageTable table = BuildCodePageTable(936);
  struct Case {
    const char* what;
    uint32_t character;
    bool has_code;
    uint16_t code;
  } cases[] = {
      {"ASCII", 'A', true, 0x41},
      {"line feed", '\n', true, 0x0A},
      {"GB2312 hanzi", 0x4E2D, true, 0xD6D0},
      {"ideographic space", 0x3000, true, 0xA1A1},
      {"GBK, not GB2312", 0x5803, true, 0x88D2},
      {"Greek", 0x03B1, true, 0xA6C1},
      {"Thai", 0x0E01, false, 0},
      {"outside the BMP", 0x1F600, false, 0},
  };
  for (const Case& c : cases) {
    uint16_t code = 0;
    EXPECT_EQ(CodeOfCharacter(table, c.character, code), c.has_code) << c.what;
    if (c.has_code) {
      EXPECT_EQ(code, c.code) << c.what;
    }
  }
  EXPECT_TRUE(table.lead[0xD6]);
  EXPECT_FALSE(table.lead['A']);
  EXPECT_EQ(table.single[0xD6], kNoCharacter) << "a lead byte is no character alone";
  EXPECT_EQ(table.single['A'], uint32_t{'A'});
  // Every pair agrees with the converter, and every code reads back as its
  // character.
  CodePageDecoderPtr decoder = OpenCodePageDecoder(936);
  for (int lead = 0x81; lead <= 0xFE; lead += 7) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      uint32_t expected = kNoCharacter;
      DecodeDoubleByte(*decoder, static_cast<uint8_t>(lead), static_cast<uint8_t>(trail), expected);
      EXPECT_EQ(table.pairs[lead << 8 | trail], expected) << lead << " " << trail;
    }
  }
  for (const auto& [character, code] : table.codes) {
    const uint32_t back = code < 0x100 ? table.single[code] : table.pairs[code];
    ASSERT_EQ(back, character) << code;
  }
}

TEST(CodePageTable, SingleByteCodePageHasNoPairs) {
  const CodePageTable table = BuildCodePageTable(1252);
  EXPECT_TRUE(table.pairs.empty());
  uint16_t code = 0;
  ASSERT_TRUE(CodeOfCharacter(table, 0x00E9, code));
  EXPECT_EQ(code, 0xE9);
  ASSERT_TRUE(CodeOfCharacter(table, 0x20AC, code));
  EXPECT_EQ(code, 0x80);
  EXPECT_FALSE(CodeOfCharacter(table, 0x4E2D, code));
}

}  // namespace
}  // namespace talvo
