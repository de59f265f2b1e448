/*
 * Tests for reading registry values from the text registry files of a Wine prefix, with no system
 * registry behind them. FindRegistryValue parses a whole file held in memory and returns a status
 * with the text, while ReadRegistryString finds the file for a root under a prefix, parses it, and
 * turns each status into text, the fallback or a thrown Error. MapDrivePath turns a drive path
 * into a path under the prefix's dosdevices folder. Most cases build a file from kHeader, kKeyLine
 * and a few value lines, then check the status and the text together.
 */
#include "os/registry.h"

#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "base/errors.h"

#include "os/wine_registry_file.h"

#include "support/test_support.h"

namespace talvo {
namespace {

using talvo_test::TempDir;
using talvo_test::WriteText;

// The first line must be exactly "WINE REGISTRY Version 2": the KeysAndNames cases show that
// another version, a trailing blank or a blank line before it all give NoKey.
const char kHeader[] =
    "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0\n\n#arch=win64\n\n";
// The key as callers pass it, with single backslashes; inside the file each backslash of a key
// name is doubled, as kKeyLine shows.
const char kKey[] = "Software\\Morv\\Game\\Install";
// The key line is followed by a line starting with '#', which the parser skips, so the value lines
// that WithValue appends still belong to this key.
const char kKeyLine[] = "[Software\\\\Morv\\\\Game\\\\Install] 1700000000\n#time=1d9a0b0c0d0e0f0\n";

// Passes the file's bytes and size to the parser; most cases look up installinfo in kKey.
RegistryLookup Find(const std::string& file, const std::string& key = kKey,
                    const std::string& value = "installinfo") {
  return FindRegistryValue(reinterpret_cast<const uint8_t*>(file.data()), file.size(), key, value);
}

// A registry file with one value line (and what follows it) in our key.
std::string WithValue(const std::string& lines) { return kHeader + std::string(kKeyLine) + lines; }

// Short names so that each table row fits on a line.
constexpr RegistryStatus kText = RegistryStatus::Text;
constexpr RegistryStatus kNotText = RegistryStatus::NotText;
constexpr RegistryStatus kNoValue = RegistryStatus::NoValue;
constexpr RegistryStatus kNoKey = RegistryStatus::NoKey;
constexpr RegistryStatus kBad = RegistryStatus::BadData;

// For any status other than Text the expected text is empty: the loops check both fields, so a
// failed lookup must not leave partial text behind.
struct ValueCase {
  const char* line;  // the value line(s) after the key line
  RegistryStatus status;
  std::string text;
};

// The str(n) and hex(n) types 1 and 2 hold UTF-16LE units that come back as UTF-8. For example,
// hex(1):3d,d8,00,de gives the units 0xD83D and 0xDE00, a surrogate pair that becomes the four
// bytes F0 9F 98 80. A lone 0xD800 followed by 0x0041 gives U+FFFD and then "A". Other types give
// NotText, empty data gives NoValue before any type check, and any malformed syntax gives BadData.
TEST(RegistryValue, Kinds) {
  const ValueCase cases[] = {
      {"\"installinfo\"=\"C:\\\\Games\\\\Morv\"\n", kText, "C:\\Games\\Morv"},
      {"\"installinfo\"=str:\"a\"\n", kText, "a"},
      {"\"installinfo\"=str(2):\"%ProgramFiles%\\\\Morv\"\n", kText, "%ProgramFiles%\\Morv"},
      {"\"installinfo\"=hex(1):41,00,42,00,00,00\n", kText, "AB"},
      {"\"installinfo\"=hex(2):41,00,00,00,43,00\n", kText, "A"},
      {"\"installinfo\"=hex(1):41,00,42\n", kText, "A"},  // odd byte dropped
      {"\"installinfo\"=hex(1):3d,d8,00,de\n", kText, "\xF0\x9F\x98\x80"},
      {"\"installinfo\"=hex(1):00,d8,41,00\n", kText,
       "\xEF\xBF\xBD"
       "A"},
      {"\"installinfo\"=hex(2):41,00,\\\n  42,00,\\\n\t43,00\n", kText, "ABC"},
      {"\"installinfo\"=hex(2): 41 , 00 ,42,0\n", kText, "AB"},
      {"\"installinfo\"=hex(1):041,000\n", kText, "A"},  // leading zeros, as the loader takes them
      {"\"installinfo\"=\"\"\n", kText, ""},
      {"\"installinfo\" = \"x\" \r\n", kText, "x"},
      {"\"installinfo\"=dword:00000001\n", kNotText, ""},
      {"\"installinfo\"=hex:01,02\n", kNotText, ""},
      {"\"installinfo\"=str(7):\"a\"\n", kNotText, ""},
      {"\"installinfo\"=hex(7):41,00,00,00,00,00\n", kNotText, ""},
      {"\"installinfo\"=hex(b):01,00,00,00,00,00,00,00\n", kNotText, ""},
      {"\"installinfo\"=hex(4):01,00,00,00\n", kNotText, ""},
      {"\"installinfo\"=hex(0):01\n", kNotText, ""},
      {"\"installinfo\"=hex:\n", kNoValue, ""},  // zero length: no type check
      {"\"installinfo\"=hex(2):\n", kNoValue, ""},
      {"\"installinfo\"=hex(7):\\\n\n", kNoValue, ""},
      {"\"installinfo\"=\"abc\n", kBad, ""},
      {"\"installinfo\"=\"abc\\\"\n", kBad, ""},
      {"\"installinfo\"=\"abc\\\n", kBad, ""},
      {"\"installinfo\"=\"a\" junk\n", kBad, ""},
      {"\"installinfo\"=foo\n", kBad, ""},
      {"\"installinfo\"=\n", kBad, ""},
      {"\"installinfo\"\n", kBad, ""},
      {"\"installinfo\" \"x\"\n", kBad, ""},
      {"\"installinfo\"=STR:\"x\"\n", kBad, ""},
      {"\"installinfo\"=dword:\n", kBad, ""},
      {"\"installinfo\"=dword:xyz\n", kBad, ""},
      {"\"installinfo\"=dword:123456789\n", kBad, ""},
      {"\"installinfo\"=hex:1,2,zz\n", kBad, ""},
      {"\"installinfo\"=hex:01,,02\n", kBad, ""},
      {"\"installinfo\"=hex:100\n", kBad, ""},
      {"\"installinfo\"=hex:01,\\", kBad, ""},  // continued past the end
      {"\"installinfo\"=hex:01,\\ 02\n", kBad, ""},
      {"\"installinfo\"=hex(2:41,00\n", kBad, ""},
      {"\"installinfo\"=hex():41,00\n", kBad, ""},
      {"\"installinfo\"=hex(123456789):41,00\n", kBad, ""},
  };
  // Each row is appended after the header and key line, so every case runs through the same key
  // lookup.
  for (const ValueCase& c : cases) {
    RegistryLookup found = Find(WithValue(c.line));
    EXPECT_EQ(found.status, c.status) << c.line;
    EXPECT_EQ(found.text, c.text) << c.line;
  }
}

// Each row is wrapped in quotes as a quoted value. \x takes up to four hex digits as one UTF-16
// unit, so \x4e2d becomes E4 B8 AD, and octal takes up to three digits. In the last row every byte
// of an invalid UTF-8 sequence becomes its own U+FFFD: FF and the lone C3 give one each, and the
// three bytes of E0 80 80 and of ED A0 80 give three each.
TEST(RegistryValue, Escapes) {
  const ValueCase cases[] = {
      {"a\\\\b\\\"c", kText, "a\\b\"c"},
      {"\\a\\b\\t\\n\\v\\f\\r\\e", kText, "\a\b\t\n\v\f\r\x1b"},
      {"\\x41\\x4e2d", kText, "A\xE4\xB8\xAD"},
      {"\\x00411", kText, "A1"},  // at most 4 hex digits
      {"\\x41g", kText, "Ag"},
      {"\\x", kText, "x"},            // no digits: the letter
      {"\\101\\1010", kText, "AA0"},  // at most 3 octal digits
      {"\\7z", kText, "\az"},
      {"a\\0b", kText, "a"},        // the text ends at its first NUL
      {"\\q\\]\\[", kText, "q]["},  // other escapes: the character itself
      {"\\xd83d\\xde00", kText, "\xF0\x9F\x98\x80"},
      {"\\xd800x", kText, "\xEF\xBF\xBDx"},
      {"\\xdc00\\xd800", kText, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80", kText,
       "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80"},
      {"\xFF\xC3(\xE0\x80\x80\xED\xA0\x80", kText,
       "\xEF\xBF\xBD\xEF\xBF\xBD("
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const ValueCase& c : cases) {
    RegistryLookup found = Find(WithValue("\"installinfo\"=\"" + std::string(c.line) + "\"\n"));
    EXPECT_EQ(found.status, c.status) << c.line;
    EXPECT_EQ(found.text, c.text) << c.line;
  }
}

// "what" labels a failed expectation, because the files are too long to print usefully.
struct KeyCase {
  const char* what;
  std::string file;
  std::string key;
  std::string value;
  RegistryStatus status;
  std::string text;
};

// Key and value names match without regard to case, and a key must match whole: a longer name or a
// subkey does not count. When a key appears twice, its last value wins. "@" is the default value,
// asked for with an empty name. A malformed key line ends the current key.
TEST(RegistryValue, KeysAndNames) {
  const std::string h = kHeader;
  const KeyCase cases[] = {
      {"names ignore case", h + "[software\\\\MORV\\\\game\\\\install] 1\n\"InstallInfo\"=\"x\"\n",
       kKey, "installinfo", kText, "x"},
      {"CR LF lines",
       "WINE REGISTRY Version 2\r\n[Software\\\\Morv\\\\Game\\\\Install] "
       "1\r\n\"installinfo\"=\"x\"\r\n",
       kKey, "installinfo", kText, "x"},
      {"missing key", h + "[Software\\\\Morv\\\\Other\\\\Install] 1\n\"installinfo\"=\"x\"\n", kKey,
       "installinfo", kNoKey, ""},
      {"missing value", h + kKeyLine + "\"other\"=\"x\"\n", kKey, "installinfo", kNoValue, ""},
      {"key with subkeys only",
       h + "[Software\\\\Morv\\\\Game\\\\Install\\\\Sub] 1\n\"installinfo\"=\"x\"\n", kKey,
       "installinfo", kNoValue, ""},
      {"longer key name is another key", h + "[Software\\\\Morv\\\\Game\\\\Installer] 1\n", kKey,
       "installinfo", kNoKey, ""},
      {"value of another key", h + kKeyLine + "[Software\\\\Other] 1\n\"installinfo\"=\"x\"\n",
       kKey, "installinfo", kNoValue, ""},
      {"key listed twice, last value counts",
       h + kKeyLine + "\"installinfo\"=\"1\"\n[Software] 1\n" + kKeyLine +
           "\"INSTALLINFO\"=\"2\"\n",
       kKey, "installinfo", kText, "2"},
      {"default value", h + kKeyLine + "@=\"d\"\n\"installinfo\"=\"x\"\n", kKey, "", kText, "d"},
      {"escaped value name", h + kKeyLine + "\"inst\\x61ll\\\"info\"=\"x\"\n", kKey,
       "install\"info", kText, "x"},
      {"NUL in a value name", h + kKeyLine + "\"installinfo\\0z\"=\"x\"\n", kKey, "installinfo",
       kNoValue, ""},
      {"escaped bracket in a key name", h + "[A\\\\B\\]C] 1\n\"v\"=\"x\"\n", "A\\B]C", "v", kText,
       "x"},
      {"empty component", h + "[Software\\\\Morv\\\\Install] 1\n\"installinfo\"=\"x\"\n",
       "Software\\Morv\\\\Install", "installinfo", kNoKey, ""},
      {"comments, options and junk lines skipped",
       h + kKeyLine +
           ";\"installinfo\"=\"no\"\n#\"installinfo\"=\"no\"\n junk\n\n  \"installinfo\"=\"x\"\n",
       kKey, "installinfo", kText, "x"},
      {"continued value before ours",
       h + kKeyLine + "\"bin\"=hex:01,02,\\\n  03,04\n\"installinfo\"=\"x\"\n", kKey, "installinfo",
       kText, "x"},
      {"broken key line ends the key", h + kKeyLine + "[Broken\n\"installinfo\"=\"x\"\n", kKey,
       "installinfo", kNoValue, ""},
      {"broken value name skipped", h + kKeyLine + "\"installinfo\n", kKey, "installinfo", kNoValue,
       ""},
      {"no final line end", h + kKeyLine + "\"installinfo\"=\"x\"", kKey, "installinfo", kText,
       "x"},
      {"wrong version",
       "WINE REGISTRY Version 1\n" + std::string(kKeyLine) + "\"installinfo\"=\"x\"\n", kKey,
       "installinfo", kNoKey, ""},
      {"header with trailing blank",
       "WINE REGISTRY Version 2 \n" + std::string(kKeyLine) + "\"installinfo\"=\"x\"\n", kKey,
       "installinfo", kNoKey, ""},
      {"header not first", "\n" + h + kKeyLine + "\"installinfo\"=\"x\"\n", kKey, "installinfo",
       kNoKey, ""},
      {"empty file", "", kKey, "installinfo", kNoKey, ""},
      {"header only", "WINE REGISTRY Version 2", kKey, "installinfo", kNoKey, ""},
  };
  for (const KeyCase& c : cases) {
    RegistryLookup found = Find(c.file, c.key, c.value);
    EXPECT_EQ(found.status, c.status) << c.what;
    EXPECT_EQ(found.text, c.text) << c.what;
  }
}

// Every cut of a file gives no key, no value, a failure, or a prefix of the text.
TEST(RegistryValue, TruncatedAtEveryLength) {
  // A continued hex value comes before installinfo, and w is itself continued over two lines, so
  // cuts fall inside continuations, escapes and quotes.
  const std::string file = WithValue(
      "\"bin\"=hex:01,\\\n  02\n\"installinfo\"=\"C:\\\\G\\x4e2d\"\n\"w\"=hex(2):41,00,\\\n  "
      "42,00\n");
  // The bound includes file.size(), so the uncut file is tried as well.
  for (size_t n = 0; n <= file.size(); ++n) {
    for (const char* name : {"installinfo", "w"}) {
      const std::string whole = std::string(name) == "w" ? "AB" : "C:\\G\xE4\xB8\xAD";
      RegistryLookup found = Find(file.substr(0, n), kKey, name);
      // Only the uncut file must yield the whole text; a cut may end before the value or inside
      // it.
      if (n == file.size()) {
        EXPECT_EQ(found.text, whole);
      }
      // A cut file may give any status, but text it calls complete must be a prefix of the real
      // text, never other bytes.
      if (found.status == kText) {
        EXPECT_EQ(found.text, whole.substr(0, found.text.size())) << n;
      }
    }
  }
}

// Reads user.reg through the CurrentUser root, with a fallback that differs from every value the
// tests write.
std::string ReadInstallInfo(const std::string& prefix, const std::string& fallback = "fallback") {
  return ReadRegistryString(prefix, RegistryRoot::CurrentUser, kKey, "installinfo", fallback);
}

// Passes only when the read throws an Error of kind Registry with exactly this message; a read
// that returns instead records a failure.
void ExpectRegistryError(const std::string& prefix, const std::string& message) {
  try {
    (void)ReadInstallInfo(prefix);
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Registry);
    EXPECT_EQ(std::string(e.what()), message);
  }
}

// A missing file, an unrecognised header, a missing key or a file over the size limit gives the
// fallback. A missing or empty value gives "", while a value that is not text, or data that fails
// to parse, throws.
TEST(RegistryRead, FromThePrefix) {
  TempDir dir;
  const std::string& prefix = dir.path;
  const std::string reg = dir.File("user.reg");
  EXPECT_EQ(ReadInstallInfo(prefix), "fallback");  // no file
  WriteText(reg, WithValue("\"installinfo\"=\"C:\\\\Games\\\\Morv\"\n"));
  EXPECT_EQ(ReadInstallInfo(prefix), "C:\\Games\\Morv");
  // The doubled backslash is an empty key component, so no key matches and the fallback comes
  // back.
  EXPECT_EQ(ReadRegistryString(prefix, RegistryRoot::CurrentUser, "Software\\Morv\\\\Install",
                               "installinfo", "fb"),
            "fb");
  WriteText(reg, WithValue("\"other\"=\"x\"\n"));
  // The key exists but the value does not: an empty string, not the fallback.
  EXPECT_EQ(ReadInstallInfo(prefix), "");
  WriteText(reg, WithValue("\"installinfo\"=hex:\n"));
  EXPECT_EQ(ReadInstallInfo(prefix), "");
  WriteText(reg, WithValue("\"installinfo\"=dword:00000001\n"));
  ExpectRegistryError(prefix, "Invalid data type for 'installinfo'");
  WriteText(reg, WithValue("\"installinfo\"=\"unterminated\n"));
  ExpectRegistryError(prefix, "Failed to get data for 'installinfo'");
  WriteText(reg, "REGEDIT4\n" + std::string(kKeyLine) + "\"installinfo\"=\"x\"\n");
  EXPECT_EQ(ReadInstallInfo(prefix), "fallback");

  std::string big = WithValue("\"installinfo\"=\"x\"\n");
  // The padding extends the file with one last line made only of ';', a comment, so only the size
  // differs from the readable file below.
  big.resize(kMaxRegistryFileSize + 1, ';');  // one long comment line
  WriteText(reg, big);
  EXPECT_EQ(ReadInstallInfo(prefix), "fallback");
  // At exactly the limit the file is still read.
  big.resize(kMaxRegistryFileSize);
  WriteText(reg, big);
  EXPECT_EQ(ReadInstallInfo(prefix), "x");
}

// Trailing slashes on the prefix are accepted. An empty prefix, or a user.reg that is a folder,
// gives the fallback rather than an error.
TEST(RegistryRead, PrefixWithSlashOrNone) {
  TempDir dir;
  std::filesystem::create_directory(dir.File(".wine"));
  WriteText(dir.File(".wine/user.reg"), WithValue("\"installinfo\"=\"home\"\n"));
  EXPECT_EQ(ReadInstallInfo(dir.File(".wine")), "home");
  EXPECT_EQ(ReadInstallInfo(dir.path + "/.wine//"), "home");
  EXPECT_EQ(ReadInstallInfo(""), "fallback");
  std::filesystem::create_directory(dir.File("user.reg"));  // user.reg there is a folder
  EXPECT_EQ(ReadInstallInfo(dir.path), "fallback");
}

// Each root is its own file of the prefix: the machine's keys are not the user's.
TEST(RegistryRead, EachRootFromItsOwnFile) {
  // CurrentUser reads user.reg and LocalMachine reads system.reg, so the same key gives a
  // different value under each root.
  TempDir dir;
  WriteText(dir.File("user.reg"), WithValue("\"installinfo\"=\"user\"\n"));
  WriteText(dir.File("system.reg"), WithValue("\"installinfo\"=\"machine\"\n"));
  for (const auto& [root, text] : {std::pair{RegistryRoot::CurrentUser, "user"},
                                   std::pair{RegistryRoot::LocalMachine, "machine"}}) {
    EXPECT_EQ(
        ReadRegistryString(dir.path, root, "Software\\Morv\\Game\\Install", "installinfo", "fb"),
        text);
  }
}

// Only a letter, a colon and a backslash are mapped. The letter is lowercased, backslashes become
// slashes, and a trailing slash on the prefix is not doubled, so "Z:\home\me\game\" becomes
// "/pfx/dosdevices/z:/home/me/game/". Relative drive paths, forward slashes, digits, UNC paths and
// POSIX paths are returned unchanged.
TEST(RegistryRead, DrivePaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Games\\Morv", "/pfx/dosdevices/c:/Games/Morv"},
      {"d:\\", "/pfx/dosdevices/d:/"},
      {"Z:\\home\\me\\game\\", "/pfx/dosdevices/z:/home/me/game/"},
      {"C:", "C:"},
      {"C:Games", "C:Games"},
      {"C:/Games", "C:/Games"},
      {"1:\\x", "1:\\x"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"/home/me/game", "/home/me/game"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MapDrivePath(c.first, "/pfx/"), c.second) << c.first;
  EXPECT_EQ(MapDrivePath("E:\\x", "/home/me/.wine"), "/home/me/.wine/dosdevices/e:/x");
  // With no prefix there is nothing to map into, so the path is returned as given.
  EXPECT_EQ(MapDrivePath("E:\\x", ""), "E:\\x");  // no prefix named
}

}  // namespace
}  // namespace talvo
