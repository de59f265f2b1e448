/*
 * Checks how a settings file is read once into a Settings value and then looked up in memory.
 * LoadSettings reports the file as Missing, TooLarge or Read. DecodeSettings detects the encoding
 * and turns the bytes into sections and values held in UTF-8. ReadText, ReadInt, HasSection and
 * ReadAnsiText answer from that value, never from the file. The fixture's Ini writes the file and
 * its Load reads it with the fixture's code pages.
 */
#include "settings/settings_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "os/file_io.h"

#include "settings/ini_file.h"

#include "support/settings_fixture.h"
#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::Acp;
using talvo_test::Bytes;
using talvo_test::SettingsFixture;
using talvo_test::Utf16;

// The file is rewritten after loading, and the lookup still returns "/game", which proves no later
// lookup rereads the file. A folder path loads as Missing, not as an error.
TEST_F(SettingsFixture, ReadOnceThenLookedUpInMemory) {
  Settings missing = Load();
  EXPECT_EQ(missing.source, SettingsSource::Missing);
  EXPECT_EQ(ReadText(missing, "Path", "Default", "def"), "def");
  Ini("[Path]\r\nDefault=/game\r\n");
  Settings settings = Load();
  EXPECT_EQ(settings.source, SettingsSource::Read);
  Ini("[Path]\r\nDefault=/changed\r\n");
  EXPECT_EQ(ReadText(settings, "Path", "Default", ""), "/game");
  EXPECT_TRUE(HasSection(settings, "path"));
  EXPECT_FALSE(HasSection(settings, "Other"));
  EXPECT_EQ(LoadSettings(dir.path, SystemCodePages()).source, SettingsSource::Missing);  // a folder
}

// Padding the last line with ';' keeps the file a valid comment, so only its size decides: one
// byte over kMaxProfileFileSize gives TooLarge, and exactly the limit reads Default as "x".
TEST_F(SettingsFixture, OversizedFileIsNotRead) {
  std::string text = "[Path]\nDefault=x\n";
  text.resize(kMaxProfileFileSize + 1, ';');  // one long comment line
  Ini(text);
  EXPECT_EQ(Load().source, SettingsSource::TooLarge);
  text.resize(kMaxProfileFileSize);
  Ini(text);
  EXPECT_EQ(ReadText(Load(), "Path", "Default", ""), "x");
}

// Values go through the integer syntax after their outer blanks are trimmed, so " -5 " gives -5.
// "32px", the overflowing "2147483648" and an empty value each fall back to the default of 1, like
// a missing key.
TEST(SettingsFile, IntegerKeysFallBackToTheirDefault) {
  Settings s = SettingsFromText(
      "[R]\r\nSL=0x20\r\nST=$20\r\nSR=x20\r\nSB=32px\r\nsx=2147483648\r\nsy=\r\nsw= -5 \r\n");
  EXPECT_EQ(ReadInt(s, "R", "SL", 1), 32);
  EXPECT_EQ(ReadInt(s, "R", "ST", 1), 32);
  EXPECT_EQ(ReadInt(s, "R", "SR", 1), 32);
  EXPECT_EQ(ReadInt(s, "R", "SB", 1), 1);
  EXPECT_EQ(ReadInt(s, "R", "sx", 1), 1);
  EXPECT_EQ(ReadInt(s, "R", "sy", 1), 1);
  EXPECT_EQ(ReadInt(s, "R", "sw", 1), -5);
  EXPECT_EQ(ReadInt(s, "R", "missing", 9), 9);
}

// A key that is present but empty returns "", and only a missing key or section gives the default.
TEST(SettingsFile, TextKeyPresentButEmptyIsNotTheDefault) {
  Settings s = SettingsFromText("[Style]\r\nname=\r\n");
  EXPECT_EQ(ReadText(s, "Style", "name", "Tahoma"), "");
  EXPECT_EQ(ReadText(s, "Style", "other", "Tahoma"), "Tahoma");
  EXPECT_EQ(ReadText(s, "Nope", "name", "Tahoma"), "Tahoma");
}

// Every encoding Notepad saves in reads the same sections and values, in UTF-8.
TEST(SettingsEncoding, EachEncodingReadsTheSameValues) {
  const std::u16string text =
      u"; \u5B57\u4F53\r\n[\u5B8B\u4F53]\r\nname=\u5B8B\u4F53\r\nfile=\U0001F600.ttf\r\n"
      u"[Path]\r\nDefault=/\u6E38\u620F\r\n";
  const std::string utf8 =
      "; "
      "\xE5\xAD\x97\xE4\xBD\x93\r\n[\xE5\xAE\x8B\xE4\xBD\x93]\r\nname=\xE5\xAE\x8B\xE4\xBD\x93\r\n"
      "file=\xF0\x9F\x98\x80.ttf\r\n[Path]\r\nDefault=/\xE6\xB8\xB8\xE6\x88\x8F\r\n";
  // GBK (936) bytes of the same text, without the character GBK lacks.
  const std::string gbk =
      "; \xD7\xD6\xCC\xE5\r\n[\xCB\xCE\xCC\xE5]\r\nname=\xCB\xCE\xCC\xE5\r\nfile=x.ttf\r\n"
      "[Path]\r\nDefault=/\xD3\xCE\xCF\xB7\r\n";
  // The expected file value is per case because the ANSI bytes leave out the one character code
  // page 936 lacks.
  struct Case {
    const char* what;
    std::string bytes;
    TextFileEncoding encoding;
    const char* file;
  } cases[] = {
      {"UTF-8", utf8, TextFileEncoding::Utf8, "\xF0\x9F\x98\x80.ttf"},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8, TextFileEncoding::Utf8WithMark,
       "\xF0\x9F\x98\x80.ttf"},
      {"UTF-16 LE", Utf16(text, false), TextFileEncoding::Utf16Le, "\xF0\x9F\x98\x80.ttf"},
      {"UTF-16 BE", Utf16(text, true), TextFileEncoding::Utf16Be, "\xF0\x9F\x98\x80.ttf"},
      {"ANSI code page 936", gbk, TextFileEncoding::AnsiCodePage, "x.ttf"},
  };
  for (const Case& c : cases) {
    // 936 matters only for the unmarked non-UTF-8 case. The unmarked UTF-8 bytes still come back
    // as Utf8, so the reader tells the two apart from the bytes themselves.
    const Settings s = DecodeSettings(Bytes(c.bytes), 936);
    EXPECT_EQ(s.encoding, c.encoding) << c.what;
    // Section names are looked up in UTF-8 whatever encoding the file used, and "path" finds
    // "[Path]".
    EXPECT_TRUE(HasSection(s, "\xE5\xAE\x8B\xE4\xBD\x93")) << c.what;
    EXPECT_TRUE(HasSection(s, "path")) << c.what;
    EXPECT_EQ(ReadText(s, "\xE5\xAE\x8B\xE4\xBD\x93", "name", ""), "\xE5\xAE\x8B\xE4\xBD\x93")
        << c.what;
    EXPECT_EQ(ReadText(s, "\xE5\xAE\x8B\xE4\xBD\x93", "file", ""), c.file) << c.what;
    EXPECT_EQ(ReadText(s, "Path", "Default", ""), "/\xE6\xB8\xB8\xE6\x88\x8F") << c.what;
  }
}

// With an ANSI code page of 936, an unmarked file that is not UTF-8 is read in 936 and its value
// comes back converted to UTF-8.
TEST_F(SettingsFixture, AnsiFileIsReadInTheAnsiCodePage) {
  code_pages = Acp("936");
  Ini("[Path]\r\nDefault=/\xD3\xCE\xCF\xB7\r\n");
  const Settings s = Load();
  EXPECT_EQ(s.encoding, TextFileEncoding::AnsiCodePage);
  EXPECT_EQ(ReadText(s, "Path", "Default", ""), "/\xE6\xB8\xB8\xE6\x88\x8F");
}

// Text shown on the console keeps the bytes the ANSI profile functions give:
// a UTF-8 or ANSI file's own, a UTF-16 file's in the ANSI code page.
TEST(SettingsEncoding, ConsoleTextKeepsTheBytesItWasReadIn) {
  // These ANSI bytes before the section make the whole file invalid as UTF-8, so it is read as
  // ANSI.
  const std::string ansi_head = "; \xD7\xD6\xCC\xE5\r\n[S]\r\n";  // 936 text before the value
  struct Case {
    const char* what;
    std::string bytes;
    const char* code_page;  // the ANSI code page of the run
    std::string shown;
  } cases[] = {
      {"UTF-8", "[S]\r\nname=Caf\xC3\xA9\r\n", "1252", "Caf\xC3\xA9"},
      {"UTF-8 with mark", "\xEF\xBB\xBF[S]\r\nname=\xE5\xAE\x8B\xE4\xBD\x93\r\n", "936",
       "\xE5\xAE\x8B\xE4\xBD\x93"},
      {"UTF-16 LE in 936", Utf16(u"; \u5B57\r\n[S]\r\nname=\u5B8B\u4F53\r\n", false), "936",
       "\xCB\xCE\xCC\xE5"},
      {"UTF-16 BE in 1252", Utf16(u"[S]\r\nname=Caf\u00E9\r\n", true), "1252", "Caf\xE9"},
      {"UTF-16 LE, characters 1252 lacks", Utf16(u"[S]\r\nname=\u5B8BA\xD83D\xDE00\r\n", false),
       "1252", "?A?"},
      {"ANSI 1252", "[S]\r\nname=Caf\xE9\r\n", "1252", "Caf\xE9"},
      {"ANSI 936, quoted", ansi_head + "name = \"\xCB\xCE\xCC\xE5\" \r\n", "936",
       "\xCB\xCE\xCC\xE5"},
      {"ANSI 936, a byte 936 does not map", ansi_head + "name=\xCB\xCE\xFF\xCC\xE5x\r\n", "936",
       "\xCB\xCE\xCC\xE5x"},
  };
  for (const Case& c : cases) {
    // DecodeSettings takes the code page as a number, while Acp takes its text.
    const Settings s = DecodeSettings(Bytes(c.bytes), std::stoi(c.code_page));
    EXPECT_EQ(ReadAnsiText(s, "S", "name", "Tahoma", Acp(c.code_page)), c.shown) << c.what;
    // A missing key gives the default unconverted.
    EXPECT_EQ(ReadAnsiText(s, "S", "other", "Tahoma", Acp(c.code_page)), "Tahoma") << c.what;
  }
}

}  // namespace
}  // namespace talvo
