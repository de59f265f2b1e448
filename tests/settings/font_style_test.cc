/*
 * Checks ReadFontStyle: the defaults it gives when the section is absent, and how it reads face
 * name, charset, bold flag, blank code, font file and face index from a section. It also checks
 * that the ANSI code page carried in the result comes from the code pages passed in.
 */
#include "settings/font_style.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(FontStyle, DefaultsAndTheNumbersAsTheFontUsesThem) {
  FontStyle none = ReadFontStyle(SettingsFromText(""), "Style", SystemCodePages());
  EXPECT_FALSE(none.section_found);
  EXPECT_EQ(none.face_name, "Tahoma");
  EXPECT_EQ(none.charset, 1);
  EXPECT_FALSE(none.bold);
  EXPECT_EQ(none.blank_code, 0xA1A1);
  EXPECT_EQ(none.font_file, "");

  // The "$" values are hexadecimal here: $10001 keeps 0x0001 in its low 16 bits, so it is bold,
  // and $1A1A1 wraps to 0xA1A1. The section matches as "[style]" although "Style" is asked for.
  FontStyle s =
      ReadFontStyle(SettingsFromText("[style]\r\nname=SimSun\r\nCharset=134\r\nisBold=$10001\r\n"
                                     "BlankWord=$1A1A1\r\nfile=fonts/a.ttc\r\nindex=2\r\n"),
                    "Style", SystemCodePagesFor("936", ""));
  EXPECT_TRUE(s.section_found);
  EXPECT_EQ(s.face_name, "SimSun");
  EXPECT_EQ(s.charset, 134);
  EXPECT_TRUE(s.bold);              // only the low 16 bits of isBold count
  EXPECT_EQ(s.blank_code, 0xA1A1);  // modulo 65536
  EXPECT_EQ(s.font_file, "fonts/a.ttc");
  EXPECT_EQ(s.face_index, 2);
  EXPECT_EQ(s.code_pages.ansi, 936);  // what the font reads Charset=DEFAULT in

  // A nonzero isBold such as 2 still reads as not bold, so bold is not a plain nonzero test.
  EXPECT_FALSE(ReadFontStyle(SettingsFromText("[S]\r\nisBold=2\r\n"), "S", SystemCodePages()).bold);
}

}  // namespace
}  // namespace talvo
