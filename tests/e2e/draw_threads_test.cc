// -m and -c drawn by one thread and by several: a table of a few thousand
// codes (blank codes, codes other faces lend or no face has, codes of two
// single-byte characters, cells cut by the sheet's edge and cells below it)
// gives the same standard output and error, the same sheet, and the same
// report and proof pages, byte for byte.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/installed_tool.h"
#include "support/test_support.h"

namespace {

using talvo_test::ReadBytes;
using talvo_test::WriteBytes;

std::vector<uint8_t> ManyCodes() {
  std::vector<uint8_t> codes;
  auto add = [&codes](uint8_t lead, uint8_t trail) {
    codes.push_back(lead);
    codes.push_back(trail);
  };
  for (int lead = 0xB0; lead <= 0xD7; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      add(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
      if (trail % 37 == 0) add(0xA1, 0xA1);  // the blank code, left undrawn
    }
  }
  for (int trail = 0xA1; trail <= 0xFE; ++trail)
    add(0xAA, static_cast<uint8_t>(trail));  // private use
  for (int trail = 0x40; trail <= 0xA0; ++trail) add(0xFE, static_cast<uint8_t>(trail));  // rare
  for (char c = 'A'; c <= 'Z'; ++c) add(static_cast<uint8_t>(c), 'b');  // two characters
  return codes;
}

struct ThreadsFixture : talvo_test::InstalledTool {
  ThreadsFixture() : InstalledTool(talvo_test::CodeTables::Own) {}
  std::vector<uint8_t> blank;
  void SetUp() override {
    WriteBytes(dir.File("CodeTable/many.bin"), ManyCodes());
    Settings(
        "[S]\r\nname=SimSun\r\nCharset=134\r\n[R]\r\nsw=40\r\nsh=44\r\nsx=-2\r\n"
        "sy=2\r\nSL=2\r\nST=1\r\nSR=36\r\nSB=40\r\n");
    // The last rows of cells lie below the sheet, one of them cut by its edge.
    blank = talvo_test::MakeBmp(talvo_test::GrayRampBmp(384, 24 * 200 + 10, 0));
    std::filesystem::create_directory(dir.File("t1"));
    std::filesystem::create_directory(dir.File("t4"));
  }
  talvo_test::RunResult Run(const std::vector<std::string>& args, const char* threads) {
    return RunTool(args, {"TALVOFONT_ACP=936", std::string("TALVOFONT_THREADS=") + threads});
  }
};

TEST_F(ThreadsFixture, OneThreadAndSeveralMakeTheSameSheet) {
  std::vector<uint8_t> sheets[2];
  talvo_test::RunResult runs[2];
  const char* threads[] = {"1", "4"};
  for (int i = 0; i < 2; ++i) {
    WriteBytes(dir.File("sheet.bmp"), blank);
    runs[i] = Run({"-m", "many.bin", "sheet.bmp", "0", "65535", "S", "R", "24"}, threads[i]);
    sheets[i] = ReadBytes(dir.File("sheet.bmp"));
  }
  EXPECT_EQ(runs[0].exit_code, 0) << runs[0].err;
  EXPECT_EQ(runs[1].exit_code, runs[0].exit_code);
  EXPECT_EQ(runs[1].out, runs[0].out);
  EXPECT_EQ(runs[1].err, runs[0].err);
  EXPECT_NE(sheets[0], blank);
  EXPECT_TRUE(sheets[1] == sheets[0]);
}

TEST_F(ThreadsFixture, OneThreadAndSeveralWriteTheSameCheck) {
  WriteBytes(dir.File("sheet.bmp"), blank);
  talvo_test::RunResult runs[2];
  const char* threads[] = {"1", "4"};
  const char* prefixes[] = {"t1/check", "t4/check"};
  for (int i = 0; i < 2; ++i) {
    runs[i] =
        Run({"-c", "many.bin", "sheet.bmp", "0", "65535", "S", "R", "24", prefixes[i]}, threads[i]);
  }
  EXPECT_EQ(runs[1].exit_code, runs[0].exit_code);
  EXPECT_EQ(runs[1].out, runs[0].out);
  std::string err_one = runs[0].err;  // the files it names lie in its own folder
  for (size_t at = 0; (at = err_one.find("t1", at)) != std::string::npos;)
    err_one.replace(at, 2, "t4");
  EXPECT_EQ(runs[1].err, err_one);
  const std::vector<std::string> names = talvo_test::FolderNames(dir.File("t1"));
  // The report, the summary and pages enough to split the range.
  EXPECT_GE(names.size(), 4u);
  for (const std::string& name : names) {
    EXPECT_TRUE(ReadBytes(dir.File("t4/" + name)) == ReadBytes(dir.File("t1/" + name))) << name;
  }
  EXPECT_EQ(talvo_test::FolderNames(dir.File("t4")).size(), names.size());
}

}  // namespace
