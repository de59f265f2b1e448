#include "settings/settings_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "os/file_io.h"

#include "settings/ini_file.h"

#include "support/settings_fixture.h"
#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::SettingsFixture;
using talvo_test::TempDir;
using talvo_test::WriteText;

// The code pages of a run whose TALVOFONT_ACP is code_page.
SystemCodePages Acp(const std::string& code_page) { return SystemCodePagesFor(code_page, ""); }

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::string Utf16(const std::u16string& text, bool big_endian) {
  return talvo_test::Utf16WithMark(text, big_endian);
}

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

TEST_F(SettingsFixture, OversizedFileIsNotRead) {
  std::string text = "[Path]\nDefault=x\n";
  text.resize(kMaxProfileFileSize + 1, ';');  // one long comment line
  Ini(text);
  EXPECT_EQ(Load().source, SettingsSource::TooLarge);
  text.resize(kMaxProfileFileSize);
  Ini(text);
  EXPECT_EQ(ReadText(Load(), "Path", "Default", ""), "x");
}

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
  struct Case {
    const char* what;
    std::string bytes;
    SettingsEncoding encoding;
    const char* file;
  } cases[] = {
      {"UTF-8", utf8, SettingsEncoding::Utf8, "\xF0\x9F\x98\x80.ttf"},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8, SettingsEncoding::Utf8WithMark,
       "\xF0\x9F\x98\x80.ttf"},
      {"UTF-16 LE", Utf16(text, false), SettingsEncoding::Utf16Le, "\xF0\x9F\x98\x80.ttf"},
      {"UTF-16 BE", Utf16(text, true), SettingsEncoding::Utf16Be, "\xF0\x9F\x98\x80.ttf"},
      {"ANSI code page 936", gbk, SettingsEncoding::AnsiCodePage, "x.ttf"},
  };
  for (const Case& c : cases) {
    const Settings s = DecodeSettings(Bytes(c.bytes), 936);
    EXPECT_EQ(s.encoding, c.encoding) << c.what;
    EXPECT_TRUE(HasSection(s, "\xE5\xAE\x8B\xE4\xBD\x93")) << c.what;
    EXPECT_TRUE(HasSection(s, "path")) << c.what;
    EXPECT_EQ(ReadText(s, "\xE5\xAE\x8B\xE4\xBD\x93", "name", ""), "\xE5\xAE\x8B\xE4\xBD\x93")
        << c.what;
    EXPECT_EQ(ReadText(s, "\xE5\xAE\x8B\xE4\xBD\x93", "file", ""), c.file) << c.what;
    EXPECT_EQ(ReadText(s, "Path", "Default", ""), "/\xE6\xB8\xB8\xE6\x88\x8F") << c.what;
  }
}

TEST_F(SettingsFixture, AnsiFileIsReadInTheAnsiCodePage) {
  code_pages = Acp("936");
  Ini("[Path]\r\nDefault=/\xD3\xCE\xCF\xB7\r\n");
  const Settings s = Load();
  EXPECT_EQ(s.encoding, SettingsEncoding::AnsiCodePage);
  EXPECT_EQ(ReadText(s, "Path", "Default", ""), "/\xE6\xB8\xB8\xE6\x88\x8F");
}

// Text shown on the console keeps the bytes the ANSI profile functions give:
// a UTF-8 or ANSI file's own, a UTF-16 file's in the ANSI code page.
TEST(SettingsEncoding, ConsoleTextKeepsTheBytesItWasReadIn) {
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
    const Settings s = DecodeSettings(Bytes(c.bytes), std::stoi(c.code_page));
    EXPECT_EQ(ReadAnsiText(s, "S", "name", "Tahoma", Acp(c.code_page)), c.shown) << c.what;
    EXPECT_EQ(ReadAnsiText(s, "S", "other", "Tahoma", Acp(c.code_page)), "Tahoma") << c.what;
  }
}

TEST(SettingsEncoding, DetectedByMarkThenByUtf8Validity) {
  struct Case {
    std::string bytes;
    SettingsEncoding encoding;
  } cases[] = {
      {"", SettingsEncoding::Utf8},
      {"[S]\r\nk=1\r\n", SettingsEncoding::Utf8},
      {"\xEF\xBB\xBF", SettingsEncoding::Utf8WithMark},
      {"\xFF\xFE", SettingsEncoding::Utf16Le},
      {"\xFE\xFF", SettingsEncoding::Utf16Be},
      {"\xC3\xA9", SettingsEncoding::Utf8},
      {"\xC3", SettingsEncoding::AnsiCodePage},              // cut short
      {"\xC0\xAF", SettingsEncoding::AnsiCodePage},          // overlong
      {"\xED\xA0\x80", SettingsEncoding::AnsiCodePage},      // a surrogate
      {"\xF4\x90\x80\x80", SettingsEncoding::AnsiCodePage},  // past U+10FFFF
      {"\xE9t\xE9", SettingsEncoding::AnsiCodePage},
  };
  for (const Case& c : cases) {
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(DetectSettingsEncoding(data, c.bytes.size()), c.encoding) << c.bytes;
  }
}

// A write keeps the file's encoding and mark and every byte it does not change.
TEST(SettingsEncoding, EditsKeepTheEncodingAndEveryOtherByte) {
  const std::string folder = "/\xE6\xB8\xB8\xE6\x88\x8F";  // UTF-8
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"UTF-16 LE, key replaced",
       Utf16(u"; \u5B57\r\n[Path]\r\nDefault=/old\r\n[S]\r\nname=\u5B8B\r\n", false),
       Utf16(u"; \u5B57\r\n[Path]\r\nDefault=/\u6E38\u620F\r\n[S]\r\nname=\u5B8B\r\n", false)},
      {"UTF-16 BE, section added", Utf16(u"[S]\r\nname=\u5B8B\r\n", true),
       Utf16(u"[S]\r\nname=\u5B8B\r\n[Path]\r\nDefault=/\u6E38\u620F\r\n", true)},
      {"UTF-16 LE, mark only", Utf16(u"", false),
       Utf16(u"[Path]\r\nDefault=/\u6E38\u620F\r\n", false)},
      {"UTF-16 LE, lone surrogate and odd last byte kept",
       Utf16(u"[S]\r\nk=\xD800x\r\n", false) + "\x01",
       Utf16(u"[S]\r\nk=\xD800x\r\n[Path]\r\nDefault=/\u6E38\u620F\r\n", false) + "\x01"},
      {"UTF-8 with mark", "\xEF\xBB\xBF[Path]\nDefault=\n",
       "\xEF\xBB\xBF[Path]\nDefault=" + folder + "\n"},
      {"ANSI code page", "; \xD7\xD6\r\n[Path]\r\nDefault=/old\r\n",
       "; \xD7\xD6\r\n[Path]\r\nDefault=/\xD3\xCE\xCF\xB7\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    ASSERT_TRUE(EditSettingsBytes(Bytes(c.before), 936, "Path", "Default", folder, out)) << c.what;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.after) << c.what;
    EXPECT_EQ(ReadText(DecodeSettings(out, 936), "Path", "Default", ""), folder) << c.what;
  }
  // A character the code page lacks, bytes that are no UTF-8, and an edit
  // that would not read back (the reader drops the NUL the edit saw) are not
  // stored.
  std::vector<uint8_t> out;
  EXPECT_FALSE(
      EditSettingsBytes(Bytes("\xD7\xD6\r\n"), 936, "Path", "Default", "\xF0\x9F\x98\x80", out));
  EXPECT_FALSE(EditSettingsBytes(Bytes("[S]\r\n"), 936, "Path", "Default", "\xFF", out));
  const std::string hidden_key("; \xD7\xD6\r\n[Path]\r\nDef\0ault=old\r\n", 28);
  EXPECT_FALSE(EditSettingsBytes(Bytes(hidden_key), 936, "Path", "Default", "x", out));
  EXPECT_FALSE(
      EditSettingsBytes(Bytes(Utf16(u"[S]\r\n", false)), 936, "Path", "Default", "\xFF", out));
}

struct WriteCase {
  const char* what;
  std::string before;
  const char* value;
  std::string after;
};

TEST(SettingsWrite, WholeFiles) {
  const WriteCase cases[] = {
      {"new file", "", "C:\\Game", "[Path]\r\nDefault=C:\\Game\r\n"},
      {"replace keeps every other byte",
       "; head\r\n[Path]\r\n  default = old value \t\r\nOther=1\r\n", "new",
       "; head\r\n[Path]\r\n  default = new \t\r\nOther=1\r\n"},
      {"replace an empty value", "[Path]\nDefault=\nB=1\n", "x", "[Path]\nDefault=x\nB=1\n"},
      {"replace a blank value", "[Path]\nDefault =  \n", "x", "[Path]\nDefault =x  \n"},
      {"replace with empty", "[Path]\nDefault=old\n", "", "[Path]\nDefault=\n"},
      {"replace, no final line end", "[Path]\nDefault=old", "x", "[Path]\nDefault=x"},
      {"replace the first of two", "[Path]\nDefault=1\nDefault=2\n", "x",
       "[Path]\nDefault=x\nDefault=2\n"},
      {"replace in a later section of the name", "[Path]\nA=1\n[B]\n[PATH]\nDefault=2\n", "x",
       "[Path]\nA=1\n[B]\n[PATH]\nDefault=x\n"},
      {"add key after the section's last line", "[Path]\r\nA=1\r\n\r\n\r\n[Next]\r\nB=2\r\n", "x",
       "[Path]\r\nA=1\r\nDefault=x\r\n\r\n\r\n[Next]\r\nB=2\r\n"},
      {"add key to an empty section", "[Path]\n\n[B]\n", "x", "[Path]\nDefault=x\n\n[B]\n"},
      {"add key to the first section of the name", "[Path]\n[B]\n[Path]\n", "x",
       "[Path]\nDefault=x\n[B]\n[Path]\n"},
      {"add key after a comment line", "[Path]\n;note\n\n", "x", "[Path]\n;note\nDefault=x\n\n"},
      {"add key, no final line end", "[Path]\nA=1", "x", "[Path]\nA=1\nDefault=x\n"},
      {"add key after a bare header", "[Path]", "x", "[Path]\r\nDefault=x\r\n"},
      {"add section", "[A]\r\nk=1\r\n", "x", "[A]\r\nk=1\r\n[Path]\r\nDefault=x\r\n"},
      {"add section, LF file", "[A]\nk=1\n\n", "x", "[A]\nk=1\n\n[Path]\nDefault=x\n"},
      {"add section, no final line end", "[A]\nk=1", "x", "[A]\nk=1\n[Path]\nDefault=x\n"},
      {"add section, comment only", "; nothing", "x", "; nothing\r\n[Path]\r\nDefault=x\r\n"},
      {"byte-order mark only", "\xEF\xBB\xBF", "x", "\xEF\xBB\xBF[Path]\r\nDefault=x\r\n"},
      {"byte-order mark kept", "\xEF\xBB\xBF[Path]\r\nDefault=1\r\n", "x",
       "\xEF\xBB\xBF[Path]\r\nDefault=x\r\n"},
      {"key in a commented section is not ours", ";[Path]\nDefault=1\n", "x",
       ";[Path]\nDefault=1\n[Path]\nDefault=x\n"},
      {"binary junk kept", std::string("\x01\x00\xFF\n[Path]\n", 11), "x",
       std::string("\x01\x00\xFF\n[Path]\nDefault=x\n", 21)},
      {"value with outer blanks is quoted", "", " x ", "[Path]\r\nDefault=\" x \"\r\n"},
      {"quoted-looking value is quoted", "", "'x'", "[Path]\r\nDefault=\"'x'\"\r\n"},
  };
  const SystemCodePages western = Acp("1252");  // the binary junk case reads in it
  TempDir dir;
  for (const WriteCase& c : cases) {
    const std::string path = dir.File("t.ini");
    if (c.before.empty()) std::remove(path.c_str());
    else WriteText(path, c.before);
    EXPECT_EQ(WriteSettingsValue(path, "Path", "Default", c.value, western).outcome,
              SettingsWriteOutcome::Written)
        << c.what;
    EXPECT_EQ(talvo_test::ReadText(path), c.after) << c.what;
    EXPECT_EQ(ReadText(LoadSettings(path, western), "Path", "Default", "missing"), c.value)
        << c.what;
  }
}

void ExpectWriteFails(const std::string& path, const std::string& section, const std::string& key,
                      const std::string& value, SettingsWriteOutcome outcome,
                      const SystemCodePages& code_pages = SystemCodePages()) {
  EXPECT_EQ(WriteSettingsValue(path, section, key, value, code_pages).outcome, outcome)
      << path << " " << value;
}

TEST(SettingsWrite, FailuresSayWhyAndKeepTheFile) {
  TempDir dir;
  const std::string plain = dir.File("plain");
  WriteText(plain, "not a folder");
  ExpectWriteFails(plain + "/t.ini", "Path", "Default", "x", SettingsWriteOutcome::SaveFailed);
  ExpectWriteFails(dir.File("missing/t.ini"), "Path", "Default", "x",
                   SettingsWriteOutcome::SaveFailed);
  ExpectWriteFails(dir.path, "Path", "Default", "x", SettingsWriteOutcome::NotAFile);  // a folder
  EXPECT_EQ(talvo_test::ReadText(plain), "not a folder");

  // Entries that cannot be one line leave the old file as it was.
  const std::string path = dir.File("t.ini");
  const std::string before = "[Path]\r\nDefault=old\r\n";
  WriteText(path, before);
  ExpectWriteFails(path, "Path", "Default", "a\r\n[Evil]", SettingsWriteOutcome::NotStorable);
  ExpectWriteFails(path, "Path", "Default", std::string("a\0b", 3),
                   SettingsWriteOutcome::NotStorable);
  ExpectWriteFails(path, "Pa\nth", "Default", "x", SettingsWriteOutcome::NotStorable);
  ExpectWriteFails(path, "Path", "De=fault", "x", SettingsWriteOutcome::NotStorable);
  ExpectWriteFails(path, "Path", ";Default", "x", SettingsWriteOutcome::NotStorable);
  ExpectWriteFails(path, " Path", "Default", "x", SettingsWriteOutcome::NotStorable);
  EXPECT_EQ(talvo_test::ReadText(path), before);

  // In an ANSI file, a character the code page lacks is told from an entry
  // that cannot be one line.
  {
    const SystemCodePages western = Acp("1252");
    const std::string ansi = "; caf\xE9\r\n";
    WriteText(path, ansi);
    const SettingsWriteResult lacking =
        WriteSettingsValue(path, "Path", "Default", "/\xE6\xB8\xB8\xE6\x88\x8F", western);
    EXPECT_EQ(lacking.outcome, SettingsWriteOutcome::NotInCodePage);
    EXPECT_EQ(lacking.code_page, 1252);
    ExpectWriteFails(path, "Path", "Default", "caf\xC3\xA9\r\n", SettingsWriteOutcome::NotStorable,
                     western);
    EXPECT_EQ(talvo_test::ReadText(path), ansi);
  }

  // A file too large to read back whole is not replaced by a shorter one.
  std::string big = before;
  big.resize(kMaxProfileFileSize + 1, ';');
  WriteText(path, big);
  ExpectWriteFails(path, "Path", "Default", "x", SettingsWriteOutcome::NotAFile);
  EXPECT_EQ(std::filesystem::file_size(path), big.size());

  // No temporary file is left behind.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"plain", "t.ini"}));
}

// A second writer waits for the first and works on its result: nothing of
// the first write is lost.
TEST_F(SettingsFixture, WriteHoldsTheFileFromLoadToSave) {
  Ini("[S]\r\nk=1\r\n");
  LockedFile first;
  ASSERT_TRUE(LockForUpdate(ini, kUpdateLockWaitMs, first));
  SettingsWriteResult second;
  std::thread writer(
      [&] { second = WriteSettingsValue(ini, "Path", "Default", "/x", code_pages); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string mine = "[S]\r\nk=2\r\n";
  EndReading(first);
  EXPECT_TRUE(SafeWriteFile(ini, reinterpret_cast<const uint8_t*>(mine.data()), mine.size()));
  CloseLocked(first);
  writer.join();
  EXPECT_EQ(second.outcome, SettingsWriteOutcome::Written);
  EXPECT_EQ(talvo_test::ReadText(ini), "[S]\r\nk=2\r\n[Path]\r\nDefault=/x\r\n");
}

}  // namespace
}  // namespace talvo
