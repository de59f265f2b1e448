// The -r and -w commands as a user runs them: the exact console bytes, the
// exit code, and where ResFile is looked for.
#include <filesystem>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/installed_tool.h"
#include "support/res_builder.h"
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

struct BranchTest : talvo_test::InstalledTool {
  std::string res = dir.File("game.res");
  std::string font = dir.File("font.bmp");
  // Resource 0 is no image resource; resource 1 has an 8-bit 6 x 4 second frame.
  BuiltFile file =
      BuildResFile({{1, {Frame(4, 4, 24, 1)}}, {2, {Frame(5, 3, 8, 2), Frame(6, 4, 8, 3)}}});
  void SetUp() override { WriteBytes(res, file.bytes); }

  // Standard output; standard error must be empty, or diagnostic lines of
  // which one holds said.
  std::string Out(const std::vector<std::string>& args, const std::string& said = "") {
    talvo_test::RunResult r = talvo_test::Run(exe, args);
    EXPECT_EQ(r.exit_code, 0);
    if (said.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_TRUE(!r.err.empty() && talvo_test::AreDiagnostics(r.err)) << r.err;
      EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    }
    return r.out;
  }
};

TEST_F(BranchTest, ReadShowsTheMarkerOverTheWaitingText) {
  EXPECT_EQ(Out({"-r", res, font, "1", "2"}), Reading("0001") + Ok());
  EXPECT_EQ(talvo_test::BmpField32(ReadBytes(font), 18), 6);
  EXPECT_EQ(Out({"-r", res, font, " 1", "$2", "extra"}), Reading("0001") + Ok());
  EXPECT_EQ(Out({"-r", res, font, "0", "1"}, "no image resource 0"),
            Reading("0000") + Fail());  // Kind 1
  EXPECT_EQ(Out({"-r", res, font, "-3", "1"}, "-3"), Reading("-0003") + Fail());
  EXPECT_EQ(Out({"-r", res, font, "12345", "1"}, "12345"), Reading("12345") + Fail());
  EXPECT_EQ(Out({"-r", dir.File("none.res"), font, "7", "1"}, dir.File("none.res")),
            Reading("0007") + Fail());
  // Frame 0 saves an empty file, and says that frames count from 1.
  EXPECT_EQ(Out({"-r", res, font, "1", "0"}, "frames are counted from 1"), Reading("0001") + Ok());
  EXPECT_EQ(ReadBytes(font).size(), 0u);
}

TEST_F(BranchTest, ReadWithBadNumbersPrintsOnlyParameterError) {
  const struct {
    std::vector<std::string> args;
    const char* said;  // which parameter the diagnostic names
  } cases[] = {{{"-r", res, font, "1"}, "FrameID (argument 5)"},
               {{"-r", res, font, "1x", "2"}, "ResID (argument 4): '1x'"},
               {{"-r", res, font, "1 ", "2"}, "ResID (argument 4)"},
               {{"-r", res, font, "1", "z"}, "FrameID (argument 5): 'z'"},
               {{"-r", res}, "ResID (argument 4)"},
               {{"-r"}, "ResID (argument 4)"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Out(c.args, c.said), "Parameter error.\r\n\r\n") << c.said;
  }
  EXPECT_FALSE(Exists(font));
}

TEST_F(BranchTest, ReadWhoseSaveFailsReportsAfterTheWaitingText) {
  EXPECT_EQ(
      Out({"-r", res, dir.File("no/folder/font.bmp"), "1", "2"}, dir.File("no/folder/font.bmp")),
      Reading("0001") + "Parameter error.\r\n\r\n");
}

TEST_F(BranchTest, WriteShowsTheMarkerOverTheWaitingText) {
  ASSERT_EQ(Out({"-r", res, font, "1", "2"}), Reading("0001") + Ok());
  EXPECT_EQ(Out({"-w", res, font, "1", "-3"}), Writing("0001") + Ok());
  EXPECT_EQ(Out({"-w", dir.File("none.res"), font, "1", "2"},
                "no resource file at " + dir.File("none.res")),
            Writing("0001") + Fail());
}

TEST_F(BranchTest, WriteMismatchStandsBehindTheWaitingText) {
  BmpSpec bmp;
  bmp.width = 7;
  bmp.height = 4;
  bmp.pixels.assign(28, Bgr{1, 2, 3});
  WriteBytes(font, talvo_test::MakeBmp(bmp));
  EXPECT_EQ(
      Out({"-w", res, font, "1", "2"}, "is 7 x 4 but the second frame of resource 1 is 6 x 4"),
      Writing("0001") + "Write File Fail.\r\n" + Fail());
  EXPECT_EQ(ReadBytes(res), file.bytes);
  // A true-colour sheet of the right size goes in mapped to the halftone
  // palette, and that is said.
  bmp.width = 6;
  bmp.pixels.assign(24, Bgr{1, 2, 3});
  WriteBytes(font, talvo_test::MakeBmp(bmp));
  EXPECT_EQ(Out({"-w", res, font, "1", "2"}, "not 8-bit; its colours were mapped to the halftone"),
            Writing("0001") + Ok());
  // ... and how to avoid it.
  EXPECT_EQ(Out({"-w", res, font, "1", "2"}, "save it as 8-bit grayscale first"),
            Writing("0001") + Ok());
}

TEST_F(BranchTest, WriteWithBadNumbersOrImagePrintsParameterError) {
  EXPECT_EQ(Out({"-w", res, font, "1", "two"}, "FrameID (argument 5): 'two'"),
            "Parameter error.\r\n\r\n");
  EXPECT_EQ(Out({"-w", res, font, "1"}, "FrameID"), "Parameter error.\r\n\r\n");
  // A missing image throws once the waiting text stands.
  EXPECT_EQ(Out({"-w", res, font, "1", "2"}, font), Writing("0001") + "Parameter error.\r\n\r\n");
  // So does a file that is no BMP, and the diagnostic names it.
  talvo_test::WriteText(font, "not a bitmap");
  EXPECT_EQ(Out({"-w", res, font, "1", "2"}, font + ": Stream read error"),
            Writing("0001") + "Parameter error.\r\n\r\n");
  EXPECT_EQ(ReadBytes(res), file.bytes);
}

TEST_F(BranchTest, BareResourceNamesAreLookedForInTheMediaFolder) {
  std::string media = dir.File("game/media");
  std::filesystem::create_directories(media);
  WriteBytes(media + "/game.res", file.bytes);
  talvo_test::WriteText(dir.File("TalvoFont.ini"),
                        "[Path]\r\nDefault=" + dir.File("game") + "\r\n");
  EXPECT_EQ(Out({"-r", "game.res", font, "1", "2"}), Reading("0001") + Ok());
  EXPECT_EQ(Out({"-w", "game.res", font, "1", "2"}), Writing("0001") + Ok());
  // The image path is taken as typed, relative to the current folder.
  talvo_test::RunResult r =
      talvo_test::Run(exe, {"-r", "game.res", "here.bmp", "1", "2"}, "", dir.path);
  EXPECT_EQ(r.out, Reading("0001") + Ok());
  EXPECT_TRUE(Exists(dir.File("here.bmp")));
}

// With no install folder set, a bare name that is not found says where it was
// looked for; a name found, or an absolute one, says nothing of it.
TEST_F(BranchTest, AnEmptyDefaultSaysWhereTheNameWasLookedFor) {
  const std::string note = "Default in [Path] of ";
  for (const char* option : {"-r", "-w"}) {
    talvo_test::RunResult r =
        talvo_test::Run(exe, {option, "gone.res", font, "1", "2"}, "", dir.path);
    EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
    EXPECT_NE(r.err.find(note), std::string::npos) << option << r.err;
    EXPECT_NE(r.err.find("gone.res was looked for in the current folder"), std::string::npos)
        << r.err;
    r = talvo_test::Run(exe, {option, dir.File("gone.res"), font, "1", "2"}, "", dir.path);
    EXPECT_EQ(r.err.find(note), std::string::npos) << option << r.err;
  }
}

}  // namespace
