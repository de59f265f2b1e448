#include "cli/progress_text.h"

#include <vector>

#include <gtest/gtest.h>

namespace talvo {
namespace {

std::vector<std::string> Sequence(uint32_t total) {
  std::vector<std::string> texts;
  for (uint32_t done = 1; done <= total; ++done) texts.push_back(ProgressText(done, total));
  return texts;
}

TEST(Progress, RoundsHalvesToEven) {
  EXPECT_EQ(Sequence(4), (std::vector<std::string>{"25 %", "50 %", "75 %", "100 %"}));
  EXPECT_EQ(Sequence(8), (std::vector<std::string>{"12 %", "25 %", "38 %", "50 %", "62 %", "75 %",
                                                   "88 %", "100 %"}));
}

TEST(Progress, TwoHundredCodes) {
  std::vector<std::string> t = Sequence(200);
  EXPECT_EQ(t[0], " %");     // 0.5 goes to the even 0, shown as nothing
  EXPECT_EQ(t[2], "2 %");    // 1.5 goes to 2
  EXPECT_EQ(t[4], "2 %");    // 2.5 goes to 2
  EXPECT_EQ(t[58], "29 %");  // 0.295 is just below in binary, so 29.4999...
  EXPECT_EQ(t[199], "100 %");
}

TEST(Progress, LargestRange) { EXPECT_EQ(ProgressText(1, 65536), " %"); }

}  // namespace
}  // namespace talvo
