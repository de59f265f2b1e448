// The -r and -w commands as a user runs them: the exact console bytes, the
// exit code, and where ResFile is looked for.
#include <gtest/gtest.h>

#include <filesystem>

#include "resfile/res_builder.h"
#include "support/bmp_fixture.h"
#include "support/test_support.h"

namespace {

using res_test::BuildResFile;
using res_test::BuiltFile;
using res_test::Frame;
using talvo_test::Bgr;
using talvo_test::BmpSpec;
using talvo_test::Exists;
using talvo_test::ReadBytes;
using talvo_test::WriteBytes;

const char kBack[] = "\b\b\b\b\b\b";

std::string Reading(const std::string& number) {
  return "Reading Resource [" + number + "]........<WAIT>";
}
std::string Writing(const std::string& number) {
  return "Writing Resource [" + number + "]........<WAIT>";
}
std::string Ok() { return std::string(kBack) + "< OK >\r\n\r\n"; }
std::string Fail() { return std::string(kBack) + "<FAIL>\r\n\r\n"; }

struct BranchTest : testing::Test {
  talvo_test::TempDir dir;
  std::string exe = talvo_test::InstallTool(dir.path);
  std::string res = dir.File("game.res");
  std::string font = dir.File("font.bmp");
  // Resource 0 is no image resource; resource 1 has an 8-bit 6 x 4 second frame.
  BuiltFile file = BuildResFile({{1, {Frame(4, 4, 24, 1)}},
                                 {2, {Frame(5, 3, 8, 2), Frame(6, 4, 8, 3)}}});
  void SetUp() override { WriteBytes(res, file.bytes); }

  std::string Out(const std::vector<std::string>& args) {
    talvo_test::RunResult r = talvo_test::Run(exe, args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    return r.out;
  }
};

TEST_F(BranchTest, ReadShowsTheMarkerOverTheWaitingText) {
  EXPECT_EQ(Out({"-r", res, font, "1", "2"}), Reading("0001") + Ok());
  EXPECT_EQ(talvo_test::BmpField32(ReadBytes(font), 18), 6);
  EXPECT_EQ(Out({"-r", res, font, " 1", "$2", "extra"}), Reading("0001") + Ok());
  EXPECT_EQ(Out({"-r", res, font, "0", "1"}), Reading("0000") + Fail());  // Kind 1
  EXPECT_EQ(Out({"-r", res, font, "-3", "1"}), Reading("-0003") + Fail());
  EXPECT_EQ(Out({"-r", res, font, "12345", "1"}), Reading("12345") + Fail());
  EXPECT_EQ(Out({"-r", dir.File("none.res"), font, "7", "1"}), Reading("0007") + Fail());
}

TEST_F(BranchTest, ReadWithBadNumbersPrintsOnlyParameterError) {
  const std::vector<std::vector<std::string>> cases = {
      {"-r", res, font, "1"},       {"-r", res, font, "1x", "2"}, {"-r", res, font, "1 ", "2"},
      {"-r", res, font, "1", "z"}, {"-r", res},                  {"-r"}};
  for (const auto& args : cases) {
    EXPECT_EQ(Out(args), "Parameter error.\r\n\r\n") << args.size();
  }
  EXPECT_FALSE(Exists(font));
}

TEST_F(BranchTest, ReadWhoseSaveFailsReportsAfterTheWaitingText) {
  EXPECT_EQ(Out({"-r", res, dir.File("no/folder/font.bmp"), "1", "2"}),
            Reading("0001") + "Parameter error.\r\n\r\n");
}

TEST_F(BranchTest, WriteShowsTheMarkerOverTheWaitingText) {
  ASSERT_EQ(Out({"-r", res, font, "1", "2"}), Reading("0001") + Ok());
  EXPECT_EQ(Out({"-w", res, font, "1", "-3"}), Writing("0001") + Ok());
  EXPECT_EQ(Out({"-w", dir.File("none.res"), font, "1", "2"}), Writing("0001") + Fail());
}

TEST_F(BranchTest, WriteMismatchStandsBehindTheWaitingText) {
  BmpSpec bmp;
  bmp.width = 7;
  bmp.height = 4;
  bmp.pixels.assign(28, Bgr{1, 2, 3});
  WriteBytes(font, talvo_test::MakeBmp(bmp));
  EXPECT_EQ(Out({"-w", res, font, "1", "2"}),
            Writing("0001") + "Write File Fail.\r\n" + Fail());
  EXPECT_EQ(ReadBytes(res), file.bytes);
}

TEST_F(BranchTest, WriteWithBadNumbersOrImagePrintsParameterError) {
  EXPECT_EQ(Out({"-w", res, font, "1", "two"}), "Parameter error.\r\n\r\n");
  EXPECT_EQ(Out({"-w", res, font, "1"}), "Parameter error.\r\n\r\n");
  // A missing image throws once the waiting text stands.
  EXPECT_EQ(Out({"-w", res, font, "1", "2"}), Writing("0001") + "Parameter error.\r\n\r\n");
  EXPECT_EQ(ReadBytes(res), file.bytes);
}

TEST_F(BranchTest, BareResourceNamesAreLookedForInTheMediaFolder) {
  std::string media = dir.File("game/media");
  std::filesystem::create_directories(media);
  WriteBytes(media + "/game.res", file.bytes);
  talvo_test::WriteText(dir.File("TalvoFont.ini"), "[Path]\r\nDefault=" + dir.File("game") + "\r\n");
  EXPECT_EQ(Out({"-r", "game.res", font, "1", "2"}), Reading("0001") + Ok());
  EXPECT_EQ(Out({"-w", "game.res", font, "1", "2"}), Writing("0001") + Ok());
  // The image path is taken as typed, relative to the current folder.
  talvo_test::RunResult r = talvo_test::Run(exe, {"-r", "game.res", "here.bmp", "1", "2"}, "", dir.path);
  EXPECT_EQ(r.out, Reading("0001") + Ok());
  EXPECT_TRUE(Exists(dir.File("here.bmp")));
}

}  // namespace
