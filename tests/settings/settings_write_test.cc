/*
 * Checks writing one key of a settings file. EditSettingsBytes edits the bytes in memory and keeps
 * the encoding, mark, line ends and every byte it does not touch. WriteSettingsValue loads, edits
 * and saves a file on disk and reports an outcome. Every case reads its result back through the
 * reader, so a stored value must round-trip exactly. The last test holds the file's update lock to
 * show that a second writer waits and then edits the first writer's result.
 */
#include "settings/settings_write.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "os/file_io.h"

#include "settings/ini_file.h"
#include "settings/settings_file.h"

#include "support/settings_fixture.h"
#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::Acp;
using talvo_test::Bytes;
using talvo_test::SettingsFixture;
using talvo_test::TempDir;
using talvo_test::Utf16;
using talvo_test::WriteText;

// A write keeps the file's encoding and mark and every byte it does not change.
TEST(SettingsEncoding, EditsKeepTheEncodingAndEveryOtherByte) {
  // The value is always given in UTF-8 and is stored in the file's own encoding, for example as
  // 936 bytes in the ANSI case.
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
  // In the UTF-16 cases the lone surrogate and the odd trailing byte stay where they were, and the
  // new section goes before that byte.
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    ASSERT_TRUE(EditSettingsBytes(Bytes(c.before), 936, "Path", "Default", folder, out)) << c.what;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.after) << c.what;
    // Reading the edited bytes back must give exactly the UTF-8 value that was written.
    EXPECT_EQ(ReadText(DecodeSettings(out, 936), "Path", "Default", ""), folder) << c.what;
  }
  // A character the code page lacks, bytes that are no UTF-8, and an edit
  // that would not read back (the reader drops the NUL the edit saw) are not
  // stored.
  std::vector<uint8_t> out;
  // A character missing from 936 makes the edit fail, and no substitute is stored.
  EXPECT_FALSE(
      EditSettingsBytes(Bytes("\xD7\xD6\r\n"), 936, "Path", "Default", "\xF0\x9F\x98\x80", out));
  EXPECT_FALSE(EditSettingsBytes(Bytes("[S]\r\n"), 936, "Path", "Default", "\xFF", out));
  // The explicit length of 28 keeps the NUL inside the key name, which a literal alone would end
  // at.
  const std::string hidden_key("; \xD7\xD6\r\n[Path]\r\nDef\0ault=old\r\n", 28);
  EXPECT_FALSE(EditSettingsBytes(Bytes(hidden_key), 936, "Path", "Default", "x", out));
  // Bytes that are not UTF-8 are refused for a UTF-16 file as well.
  EXPECT_FALSE(
      EditSettingsBytes(Bytes(Utf16(u"[S]\r\n", false)), 936, "Path", "Default", "\xFF", out));
}

// Before is the file's whole content, or no file at all when empty. After is its exact bytes once
// value is written to Path/Default.
struct WriteCase {
  const char* what;
  std::string before;
  const char* value;
  std::string after;
};

// A replace changes only the value text between its trimmed blanks, so "Default =  " becomes
// "Default =x  ". A new key goes after the section's last non-blank line in the first section of
// that name. A new section takes the file's line end, CRLF when there is none, and a missing final
// line end is added first. Values with outer blanks or outer quotes are wrapped in quotes so they
// read back unchanged.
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
  // The binary junk case is not UTF-8, so it reads as ANSI and needs a single-byte code page to
  // round-trip.
  const SystemCodePages western = Acp("1252");  // the binary junk case reads in it
  TempDir dir;
  for (const WriteCase& c : cases) {
    const std::string path = dir.File("t.ini");
    // An empty before means the file is removed, so the "new file" case writes where no file
    // exists.
    if (c.before.empty()) std::remove(path.c_str());
    else WriteText(path, c.before);
    EXPECT_EQ(WriteSettingsValue(path, "Path", "Default", c.value, western).outcome,
              SettingsWriteOutcome::Written)
        << c.what;
    EXPECT_EQ(talvo_test::ReadText(path), c.after) << c.what;
    // Each value must read back unchanged through LoadSettings.
    EXPECT_EQ(ReadText(LoadSettings(path, western), "Path", "Default", "missing"), c.value)
        << c.what;
  }
}

// With no code pages given it uses a default SystemCodePages.
void ExpectWriteFails(const std::string& path, const std::string& section, const std::string& key,
                      const std::string& value, SettingsWriteOutcome outcome,
                      const SystemCodePages& code_pages = SystemCodePages()) {
  EXPECT_EQ(WriteSettingsValue(path, section, key, value, code_pages).outcome, outcome)
      << path << " " << value;
}

// A path whose parent is a plain file or a missing folder gives SaveFailed, and a path that is a
// folder gives NotAFile. The plain file is left as it was.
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
  // A value, section or key that would break the one-line entry is NotStorable: a line break, a
  // NUL, '=' in a key, a key starting with ';', or a section starting with a blank.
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
    // NotInCodePage also reports which code page lacked the character, here 1252. The value with
    // "\r\n" fits 1252 but is still NotStorable, since the line break rules first.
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
  // One byte over kMaxProfileFileSize cannot be loaded whole, so the write stops with NotAFile and
  // the size check shows nothing was written.
  big.resize(kMaxProfileFileSize + 1, ';');
  WriteText(path, big);
  ExpectWriteFails(path, "Path", "Default", "x", SettingsWriteOutcome::NotAFile);
  EXPECT_EQ(std::filesystem::file_size(path), big.size());

  // No temporary file is left behind.
  EXPECT_EQ(talvo_test::FolderNames(dir.path), (std::vector<std::string>{"plain", "t.ini"}));
}

// A second writer waits for the first and works on its result: nothing of
// the first write is lost.
TEST_F(SettingsFixture, WriteHoldsTheFileFromLoadToSave) {
  Ini("[S]\r\nk=1\r\n");
  LockedFile first;
  // The test holds the update lock itself, playing the first writer.
  ASSERT_TRUE(LockForUpdate(ini, kUpdateLockWaitMs, first));
  SettingsWriteResult second;
  std::thread writer(
      [&] { second = WriteSettingsValue(ini, "Path", "Default", "/x", code_pages); });
  // The sleep gives the writer thread time to reach the lock and block on it. This is timing only,
  // not a guarantee.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string mine = "[S]\r\nk=2\r\n";
  // The first writer saves its own content under the lock and only then closes the file, releasing
  // the second.
  EndReading(first);
  EXPECT_TRUE(SafeWriteFile(ini, reinterpret_cast<const uint8_t*>(mine.data()), mine.size()));
  CloseLocked(first);
  writer.join();
  EXPECT_EQ(second.outcome, SettingsWriteOutcome::Written);
  // The second writer's key is appended to "k=2", so it loaded the file only after the first save.
  EXPECT_EQ(talvo_test::ReadText(ini), "[S]\r\nk=2\r\n[Path]\r\nDefault=/x\r\n");
}

}  // namespace
}  // namespace talvo
