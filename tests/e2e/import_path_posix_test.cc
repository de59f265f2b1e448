// -p end to end: a Wine prefix built in the test, the settings file beside a
// copy of the tool, and the uncaught-error report.
#include <cstdio>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/installed_tool.h"
#include "support/res_builder.h"
#include "support/test_support.h"

namespace {

using talvo_test::ReadText;
using talvo_test::WriteText;

// Fixture for the -p tests: each test gets its own Wine prefix folder inside the test's temporary
// folder, so one test's user.reg never reaches another.
struct ImportFixture : talvo_test::InstalledTool {
  std::string prefix = dir.File("prefix");
  // The prefix must exist before Registry writes user.reg into it; mkdir's result is not checked.
  void SetUp() override { mkdir(prefix.c_str(), 0755); }
  // Replaces user.reg with one key holding one raw registry-file line; backslashes in the key are
  // doubled as the file format escapes them. For example, key "Game" gives
  // [Software\\Morv\\Game\\Install].
  void Registry(const std::string& value_line, const std::string& key = "Game") {
    WriteText(prefix + "/user.reg",
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\n\n#arch=win64\n\n"
              "[Software\\\\Morv\\\\" +
                  key + "\\\\Install] 1700000000\n#time=1d9\n" + value_line + "\n");
  }
  // Import({"Game"}) runs the tool as "-p Game" with WINEPREFIX set to this test's prefix.
  talvo_test::RunResult Import(const std::vector<std::string>& args) {
    std::vector<std::string> all{"-p"};
    all.insert(all.end(), args.begin(), args.end());
    return RunTool(all, {"WINEPREFIX=" + prefix});
  }
};

// The first run appends a [Path] section after the hand-made text and keeps its CRLF line ends;
// the second run, after the folder is gone, empties Default but keeps the key.
TEST_F(ImportFixture, ExistingFolderIsWrittenThenClearedWhenItGoes) {
  const std::string game = dir.File("game");
  mkdir(game.c_str(), 0755);
  Registry("\"InstallInfo\"=\"" + game + "\"");
  WriteText(ini, "; hand-made\r\n[Style]\r\nname=X\r\n");
  auto r = Import({"Game"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadText(ini),
            "; hand-made\r\n[Style]\r\nname=X\r\n[Path]\r\nDefault=" + game + "\r\n");
  // The next run finds resource files in the media folder: -r reaches the file.
  mkdir((game + "/media").c_str(), 0755);
  // The smallest resource file: one image resource, one 1 x 1 8-bit frame.
  const std::vector<uint8_t> res =
      res_test::BuildResFile({{2, {res_test::Frame(1, 1, 8, 0)}}}).bytes;
  // Runs without WINEPREFIX, so the tool can find font.res only through the Default folder written
  // above.
  talvo_test::WriteBytes(game + "/media/font.res", res);
  r = talvo_test::Run(exe, {"-r", "font.res", "out.bmp", "0", "1"}, "", dir.path);
  EXPECT_EQ(r.out, "Reading Resource [0000]........<WAIT>\b\b\b\b\b\b< OK >\r\n\r\n");
  // 1078 is the 14-byte file header, the 40-byte info header and 256 four-byte palette entries;
  // the one-pixel 8-bit row is padded to 4 bytes.
  EXPECT_EQ(talvo_test::ReadBytes(dir.File("out.bmp")).size(), 1078u + 4);
  // rmdir removes only empty folders, so the file and media must go first or the game folder would
  // survive and the second import would still find it.
  std::remove((game + "/media/font.res").c_str());
  rmdir((game + "/media").c_str());

  rmdir(game.c_str());
  r = Import({"Game"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadText(ini), "; hand-made\r\n[Style]\r\nname=X\r\n[Path]\r\nDefault=\r\n");
}

// Drive C: is a symlink in dosdevices, as in a Wine prefix. The expected Default keeps the
// dosdevices/c: path rather than the link's target.
TEST_F(ImportFixture, DrivePathsMapThroughThePrefix) {
  mkdir((prefix + "/dosdevices").c_str(), 0755);
  const std::string drive = prefix + "/drive_c";
  mkdir(drive.c_str(), 0755);
  mkdir((drive + "/Games").c_str(), 0755);
  symlink(drive.c_str(), (prefix + "/dosdevices/c:").c_str());
  // A lower-case value name in str(2) form: the lookup still finds it.
  Registry("\"installinfo\"=str(2):\"C:\\\\Games\"");
  ASSERT_EQ(Import({"Game"}).exit_code, 0);
  EXPECT_EQ(ReadText(ini), "[Path]\r\nDefault=" + prefix + "/dosdevices/c:/Games\r\n");
}

// Every case starts from Default=/old and must end with Default empty, exit code 0, and exactly
// one diagnostic naming the reason.
TEST_F(ImportFixture, MissingKeysAndValuesClearTheFolder) {
  struct Case {
    const char* what;
    std::string value_line;
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {"other game",
       "\"installinfo\"=\"/\"",
       {"Other"},
       "no installinfo value under HKEY_CURRENT_USER\\Software\\Morv\\Other\\Install"},
      {"no value", "\"other\"=\"/\"", {"Game"}, "no installinfo value"},
      {"empty value", "\"installinfo\"=\"\"", {"Game"}, "no installinfo value"},
      {"no such folder",
       "\"installinfo\"=\"/no/such/folder\"",
       {"Game"},
       "\"/no/such/folder\" is not an existing folder"},
      {"a file, not a folder",
       "\"installinfo\"=\"/etc/hostname\"",
       {"Game"},
       "\"/etc/hostname\" is not an existing folder"},
  };
  // Registry and the settings file are rewritten on each pass, so no case sees what the previous
  // one left.
  for (const Case& c : cases) {
    Registry(c.value_line);
    WriteText(ini, "[Path]\r\nDefault=/old\r\n");
    auto r = Import(c.args);
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_TRUE(talvo_test::IsOneDiagnostic(r.err)) << c.what << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << r.err;
    EXPECT_NE(r.err.find("Default in [Path] of " + ini + " is now empty"), std::string::npos)
        << r.err;
    EXPECT_EQ(ReadText(ini), "[Path]\r\nDefault=\r\n") << c.what;
  }
  // Without a game key the key path has two backslashes in a row.
  Registry("\"installinfo\"=\"/\"", "");
  ASSERT_EQ(Import({}).exit_code, 0);
  EXPECT_EQ(ReadText(ini), "[Path]\r\nDefault=/\r\n");
}

TEST_F(ImportFixture, WritesInTheSettingsFilesOwnEncoding) {
  const std::string game = dir.File("game");
  mkdir(game.c_str(), 0755);
  Registry("\"installinfo\"=\"" + game + "\"");
  // Code page 936 is forced so that the ANSI case of each edit does not depend on the machine.
  for (const talvo_test::EncodedSettingsEdit& c : talvo_test::EncodedSettingsEdits(game)) {
    WriteText(ini, c.before);
    auto r = talvo_test::Run(exe, {"-p", "Game"}, "", dir.path,
                             {"WINEPREFIX=" + prefix, "TALVOFONT_ACP=936"});
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_EQ(r.out + r.err, "") << c.what;
    EXPECT_EQ(ReadText(ini), c.after) << c.what;
  }
}

// A folder name in an ANSI settings file takes the code page's bytes, a
// double-byte character's trail byte below 0x80 included (half of Big5 and
// Shift-JIS); a name the code page cannot hold is refused, with the advice,
// and the file is left as it was.
TEST_F(ImportFixture, AnAnsiSettingsFileTakesWhatItsCodePageHolds) {
  struct Case {
    const char* code_page;
    const char* name;    // UTF-8
    std::string bytes;   // in the code page
    std::string before;  // ANSI, not UTF-8
  } cases[] = {
      {"950", "\xE5\x8A\x9F", "\xA5\x5C", "; \xA4\x40\r\n[Path]\r\nDefault=\r\n"},  // Big5
      {"932", "\xE3\x82\xBD", "\x83\x5C", "; \x83\x41\r\n[Path]\r\nDefault=\r\n"},  // Shift-JIS
  };
  // The expected file drops the final "\r\n" of before, so the folder's code-page bytes follow the
  // existing "Default=".
  for (const Case& c : cases) {
    const std::string game = dir.File(c.name);
    mkdir(game.c_str(), 0755);
    Registry("\"installinfo\"=\"" + game + "\"");
    WriteText(ini, c.before);
    auto r = talvo_test::Run(exe, {"-p", "Game"}, "", dir.path,
                             {"WINEPREFIX=" + prefix, std::string("TALVOFONT_ACP=") + c.code_page});
    EXPECT_EQ(r.exit_code, 0) << c.code_page;
    EXPECT_EQ(r.out + r.err, "") << c.code_page;
    EXPECT_EQ(ReadText(ini),
              c.before.substr(0, c.before.size() - 2) + dir.path + "/" + c.bytes + "\r\n")
        << c.code_page;
    // Removed so that the next case's folder is the only one present.
    rmdir(game.c_str());
  }
  const std::string game = dir.File("\xE6\xB8\xB8\xE6\x88\x8F");  // Chinese, not in 1252
  mkdir(game.c_str(), 0755);
  Registry("\"installinfo\"=\"" + game + "\"");
  const std::string before = "; caf\xE9\r\n[Path]\r\nDefault=/old\r\n";
  WriteText(ini, before);
  auto r = talvo_test::Run(exe, {"-p", "Game"}, "", dir.path,
                           {"WINEPREFIX=" + prefix, "TALVOFONT_ACP=1252"});
  // Exit code 1 and an unchanged file: the refusal happens before anything is written.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  // rfind with position 0 matches only at the start, so the message must open stderr.
  EXPECT_EQ(r.err.rfind("talvofont: -p: cannot write " + ini +
                            ": it is saved in the ANSI code page 1252, which cannot hold the "
                            "folder name \"" +
                            game + "\"; save it as UTF-8 or UTF-16",
                        0),
            0u)
      << r.err;
  EXPECT_NE(r.err.find("Unable to write to " + ini + ".\r\n"), std::string::npos) << r.err;
  EXPECT_EQ(ReadText(ini), before);
}

// A DWORD where text is expected ends the run with the exception report on stderr and leaves
// Default=/old in place.
TEST_F(ImportFixture, NonTextValueEndsWithTheReportAndChangesNothing) {
  Registry("\"installinfo\"=dword:00000001");
  WriteText(ini, "[Path]\r\nDefault=/old\r\n");
  auto r = Import({"Game"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.rfind("Exception ERegistryException in module talvofont at ", 0) == 0) << r.err;
  const std::string tail = ".\r\nInvalid data type for 'installinfo'.\r\n\r\n";
  // Guards the substr below: if stderr were shorter than tail, size minus tail.size() would wrap
  // around and substr would throw.
  ASSERT_GT(r.err.size(), tail.size() + 8);
  EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
  // Exactly eight characters lie between "at " and the tail.
  EXPECT_EQ(
      r.err.size(),
      std::string("Exception ERegistryException in module talvofont at ").size() + 8 + tail.size());
  EXPECT_EQ(ReadText(ini), "[Path]\r\nDefault=/old\r\n");
}

TEST_F(ImportFixture, UnwritableSettingsFileEndsWithTheReport) {
  Registry("\"installinfo\"=\"/\"");
  // A folder at the settings file's path makes the write fail, so the EIniFileException report
  // appears instead of a changed file.
  mkdir(ini.c_str(), 0755);  // a folder where the settings file should be
  auto r = Import({"Game"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Exception EIniFileException in module talvofont at "), std::string::npos);
  EXPECT_NE(r.err.find("Unable to write to " + ini + ".\r\n\r\n"), std::string::npos) << r.err;
}

}  // namespace
