// A target another program holds open without sharing: -z waits for it up to
// its bound, then fails and says which file, that another program holds it
// and what to do, instead of a system text that says nothing.
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/installed_tool.h"
#include "support/test_support.h"

namespace {

using HeldTarget = talvo_test::InstalledTool;

TEST_F(HeldTarget, ZoomIntoATargetHeldOpenSaysAnotherProgramHoldsIt) {
  talvo_test::BmpSpec s;
  s.width = 4;
  s.height = 4;
  s.bits = 24;
  s.pixels.assign(16, {1, 2, 3});
  talvo_test::WriteBytes(dir.File("src.bmp"), talvo_test::MakeBmp(s));
  talvo_test::WriteBytes(dir.File("dst.bmp"), talvo_test::MakeBmp(s));
  const std::vector<uint8_t> old = talvo_test::ReadBytes(dir.File("dst.bmp"));
  HANDLE other = CreateFileA(dir.File("dst.bmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  // The run waits its 15 s for the holder; the bound is far above that.
  talvo_test::RunResult r = talvo_test::RunWithin(
      60, exe, {"-z", "src.bmp", "dst.bmp", "0", "0", "2", "2", "0", "0", "2", "2"}, "", dir.path);
  CloseHandle(other);
  EXPECT_FALSE(r.timed_out);
  const std::string fail = "\b\b\b\b\b\b<FAIL>\r\n\r\n";
  ASSERT_GE(r.out.size(), fail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - fail.size()), fail) << r.out;
  EXPECT_TRUE(talvo_test::IsOneDiagnostic(r.err)) << r.err;
  for (const char* part : {"dst.bmp", "Another program holds it", "then run again"})
    EXPECT_NE(r.err.find(part), std::string::npos) << part << " in " << r.err;
  EXPECT_EQ(r.err.find("Success"), std::string::npos) << r.err;
  EXPECT_EQ(talvo_test::ReadBytes(dir.File("dst.bmp")), old);
}

}  // namespace
