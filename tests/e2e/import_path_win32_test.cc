// -p end to end on Windows: a registry key written by the test, the settings
// file beside a copy of the tool, and the uncaught-error report.
#include <filesystem>

#include <gtest/gtest.h>

#include "support/installed_tool.h"
#include "support/res_builder.h"
#include "support/test_registry_win32.h"
#include "support/test_support.h"

namespace {

using talvo_test::ReadText;
using talvo_test::WriteText;

struct ImportFixture : talvo_test::InstalledTool {
  talvo_test::TestRegistryKey key;
  talvo_test::RunResult Import() { return RunTool({"-p", key.game}); }
};

TEST_F(ImportFixture, ExistingFolderIsWrittenThenClearedWhenItGoes) {
  const std::string game = dir.path + "\\game";
  std::filesystem::create_directories(game + "\\media");
  key.SetText("InstallInfo", game);
  WriteText(ini, "; hand-made\r\n[Style]\r\nname=X\r\n");
  auto r = Import();
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ReadText(ini),
            "; hand-made\r\n[Style]\r\nname=X\r\n[Path]\r\nDefault=" + game + "\r\n");
  // The next run finds resource files in the media folder: -r reaches the file.
  // The smallest resource file: one image resource, one 1 x 1 8-bit frame.
  const std::vector<uint8_t> res =
      res_test::BuildResFile({{2, {res_test::Frame(1, 1, 8, 0)}}}).bytes;
  talvo_test::WriteBytes(game + "\\media\\font.res", res);
  r = talvo_test::Run(exe, {"-r", "font.res", "out.bmp", "0", "1"}, "", dir.path);
  EXPECT_EQ(r.out, "Reading Resource [0000]........<WAIT>\b\b\b\b\b\b< OK >\r\n\r\n");
  EXPECT_EQ(talvo_test::ReadBytes(dir.File("out.bmp")).size(), 1078u + 4);
  std::filesystem::remove_all(game);
  ASSERT_EQ(Import().exit_code, 0);
  EXPECT_EQ(ReadText(ini), "; hand-made\r\n[Style]\r\nname=X\r\n[Path]\r\nDefault=\r\n");
}

TEST_F(ImportFixture, WritesInTheSettingsFilesOwnEncoding) {
  const std::string game = dir.path + "\\game";
  std::filesystem::create_directories(game);
  key.SetText("installinfo", game);
  for (const talvo_test::EncodedSettingsEdit& c : talvo_test::EncodedSettingsEdits(game)) {
    WriteText(ini, c.before);
    auto r = talvo_test::Run(exe, {"-p", key.game}, "", dir.path, {"TALVOFONT_ACP=936"});
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_EQ(r.out + r.err, "") << c.what;
    EXPECT_EQ(ReadText(ini), c.after) << c.what;
  }
}

TEST_F(ImportFixture, NonTextValueEndsWithTheReportAndChangesNothing) {
  const DWORD one = 1;
  key.Set("installinfo", REG_DWORD, &one, sizeof one);
  WriteText(ini, "[Path]\r\nDefault=C:\\old\r\n");
  auto r = Import();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  // The module is the executable's file name, without its folder.
  const std::string head = "Exception ERegistryException in module talvofont.exe at ";
  const std::string tail = ".\r\nInvalid data type for 'installinfo'.\r\n\r\n";
  EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
  ASSERT_EQ(r.err.size(), head.size() + 8 + tail.size()) << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
  EXPECT_EQ(ReadText(ini), "[Path]\r\nDefault=C:\\old\r\n");
}

TEST_F(ImportFixture, UnwritableSettingsFileEndsWithTheReport) {
  key.SetText("installinfo", dir.path);
  std::filesystem::create_directory(ini);  // a folder where the settings file should be
  auto r = Import();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Exception EIniFileException in module talvofont.exe at "),
            std::string::npos);
  EXPECT_NE(r.err.find("Unable to write to "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("TalvoFont.ini.\r\n\r\n"), std::string::npos) << r.err;
}

}  // namespace
