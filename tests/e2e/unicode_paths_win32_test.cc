// File names in any script and paths past 260 characters, through the real
// executable: the names reach the tool whole on its command line, in its
// settings file and in its own folder, and every file it reads, saves, locks
// and journals is found. CMake runs these tests again under a Western and a
// Chinese system code page (Wine gives a process the code page of its Unix
// locale, and its children the same); TALVO_TEST_CODE_PAGE then says which
// code page the run must have.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/installed_tool.h"
#include "support/res_builder.h"
#include "support/test_registry_win32.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

using talvo_test::ReadBytes;
using talvo_test::RunResult;
using talvo_test::WriteBytes;

const std::string kOk = "\b\b\b\b\b\b< OK >\r\n\r\n";
const std::string kFail = "\b\b\b\b\b\b<FAIL>\r\n\r\n";

// A folder the test makes, also past MAX_PATH (the long-path form).
void MakeFolders(const std::string& path) { fs::create_directories(fs::u8path("\\\\?\\" + path)); }

// The tool installed in a folder named in three scripts, once the run's code
// page is the one asked for.
struct UnicodePaths : talvo_test::InstalledTool {
  UnicodePaths() : InstalledTool(Later{}) {}
  std::string root = dir.path + u8"\\中文 字体";
  std::string tool_folder = root + u8"\\日本語 ツール";
  std::string game = root + u8"\\한국어 게임";

  void SetUp() override {
    const char* wanted = std::getenv("TALVO_TEST_CODE_PAGE");
    if (wanted != nullptr && std::to_string(GetACP()) != wanted)
      GTEST_SKIP() << "this run has code page " << GetACP() << ", not " << wanted
                   << ": its locale is missing (tools/win-test.sh makes it with localedef)";
    MakeFolders(tool_folder);
    MakeFolders(game + "\\media");
    Install(tool_folder);
    // The settings file beside the tool names the game folder in UTF-8.
    Settings("[Path]\r\nDefault=" + game + "\r\n");
  }

  RunResult Run(const std::vector<std::string>& args) { return RunTool(args); }
};

// Exports frame 2 of resource 1 (6 x 4, 8-bit) to sheet, writes other over
// it, and reads it back: every pixel is other's.
// The test's own reads and writes go through mine, the long-path form where
// the path needs it.
void RoundTrip(UnicodePaths& t, const std::string& res, const std::string& sheet,
               const std::string& other, const std::string& mine = "") {
  RunResult r = t.Run({"-r", res, sheet, "1", "2"});
  EXPECT_EQ(r.out, "Reading Resource [0001]........<WAIT>" + kOk);
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(talvo_test::BmpField32(ReadBytes(mine + sheet), 18), 6);
  const std::vector<uint8_t> ramp = talvo_test::MakeBmp(talvo_test::GrayRampBmp(6, 4, 77));
  WriteBytes(mine + other, ramp);
  r = t.Run({"-w", res, other, "1", "2"});
  EXPECT_EQ(r.out, "Writing Resource [0001]........<WAIT>" + kOk);
  EXPECT_EQ(r.err, "");
  r = t.Run({"-r", res, sheet, "1", "2"});
  EXPECT_EQ(r.out, "Reading Resource [0001]........<WAIT>" + kOk);
  const std::vector<uint8_t> back = ReadBytes(mine + sheet);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_TRUE(talvo_test::BmpPixel(back, x, y) == talvo_test::BmpPixel(ramp, x, y));
    }
  }
}

const std::vector<uint8_t>& GameFile() {
  static const std::vector<uint8_t> bytes =
      res_test::BuildResFile({{1, {res_test::Frame(4, 4, 24, 1)}},
                              {2, {res_test::Frame(5, 3, 8, 2), res_test::Frame(6, 4, 8, 3)}}})
          .bytes;
  return bytes;
}

TEST_F(UnicodePaths, NamesInEveryScriptFromTheCommandLineAndTheSettingsFile) {
  // A resource file found through the settings file's folder, and one named
  // by a full path, each with a sheet in yet another script.
  WriteBytes(game + u8"\\media\\字库.res", GameFile());
  RoundTrip(*this, u8"字库.res", root + u8"\\字库 sheet.bmp", root + u8"\\새 글꼴.bmp");
  WriteBytes(root + u8"\\日本語.res", GameFile());
  RoundTrip(*this, root + u8"\\日本語.res", game + u8"\\シート.bmp", game + u8"/새 글꼴.bmp");
  // A failure names the file as given, in UTF-8.
  const RunResult r = Run({"-r", root + u8"\\없는 파일.res", root + u8"\\x.bmp", "1", "2"});
  EXPECT_EQ(r.out, "Reading Resource [0001]........<WAIT>" + kFail);
  EXPECT_TRUE(talvo_test::IsOneDiagnostic(r.err)) << r.err;
  EXPECT_NE(r.err.find(root + u8"\\없는 파일.res"), std::string::npos) << r.err;
}

TEST_F(UnicodePaths, AnInstallFolderInAnyScriptIsImportedAndUsed) {
  talvo_test::TestRegistryKey key;  // its name holds Chinese and Korean too
  const std::string imported = root + u8"\\另一个 게임";
  MakeFolders(imported + "\\media");
  key.SetText("InstallInfo", imported);
  RunResult r = Run({"-p", key.game});
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(
      talvo_test::ReadText(tool_folder + "\\TalvoFont.ini").find("Default=" + imported + "\r\n"),
      std::string::npos);
  WriteBytes(imported + u8"\\media\\字库.res", GameFile());
  r = Run({"-r", u8"字库.res", root + u8"\\导出.bmp", "1", "2"});
  EXPECT_EQ(r.out, "Reading Resource [0001]........<WAIT>" + kOk);
  EXPECT_EQ(r.err, "");
}

TEST_F(UnicodePaths, PathsPastTwoHundredSixtyCharacters) {
  std::string deep = root;
  for (int i = 0; i < 4; ++i) deep += "\\" + std::string(60, 'd') + u8"文件夹";
  ASSERT_GT(deep.size(), 260u);
  MakeFolders(deep);
  const std::string res = deep + u8"\\字库.res";
  WriteBytes("\\\\?\\" + res, GameFile());
  RoundTrip(*this, res, deep + u8"\\字库 sheet.bmp", deep + u8"\\새 글꼴.bmp", "\\\\?\\");
  std::error_code ec;
  fs::remove_all(fs::u8path("\\\\?\\" + root), ec);
}

}  // namespace
