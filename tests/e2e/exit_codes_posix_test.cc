// -m on a sheet another run holds (between its load and its save): after the
// wait, a failure to write, said as such, and the sheet left alone.
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/installed_tool.h"
#include "support/test_support.h"

namespace {

using HeldSheet = talvo_test::InstalledTool;

TEST_F(HeldSheet, MakeOnASheetAnotherRunHoldsIsAWriteFailure) {
  const std::string sheet = dir.File("sheet.bmp");
  talvo_test::WriteBytes(sheet, talvo_test::MakeBmp(talvo_test::GrayRampBmp(48, 24)));
  const std::vector<uint8_t> before = talvo_test::ReadBytes(sheet);
  const int held = open(sheet.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  auto r = talvo_test::Run(exe, {"-m", "gb2312.bin", "sheet.bmp", "0", "1", "S", "R", "24"}, "",
                           dir.path, {"TALVOFONT_EXIT_CODES=1"});
  close(held);
  EXPECT_EQ(r.exit_code, 4) << r.err;
  EXPECT_EQ(r.out, "Parameter error.\r\n\r\n");
  EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
  EXPECT_NE(r.err.find("Another program holds it"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("cannot load"), std::string::npos) << r.err;
  EXPECT_EQ(talvo_test::ReadBytes(sheet), before);
}

}  // namespace
