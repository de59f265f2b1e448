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

// A pipe gets the first and the last update at once and the others at most
// once an interval, however fast the codes come; the last one always, so that
// "100 %" is there before the save starts. A terminal gets every update.
TEST(Progress, FlushesOnAPipeAreThrottled) {
  using std::chrono::milliseconds;
  struct Case {
    bool terminal;
    uint32_t done, total;
    milliseconds since_flush;
    bool due;
  } cases[] = {
      {false, 0, 1000, milliseconds(0), true},     {false, 1, 1000, milliseconds(1), false},
      {false, 999, 1000, milliseconds(49), false}, {false, 500, 1000, milliseconds(50), true},
      {false, 1000, 1000, milliseconds(0), true},  {false, 1, 1, milliseconds(0), true},
      {true, 1, 1000, milliseconds(0), true},      {true, 999, 1000, milliseconds(1), true},
      {true, 0, 1000, milliseconds(0), true},      {true, 1000, 1000, milliseconds(0), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressFlushDue(c.terminal, c.done, c.total, c.since_flush), c.due)
        << (c.terminal ? "terminal " : "pipe ") << c.done << "/" << c.total;
  }
  // 10,000 codes a millisecond apart: about one flush in fifty, not one a code.
  int flushes = 0;
  milliseconds since(0);
  for (uint32_t done = 0; done <= 10000; ++done, since += milliseconds(1)) {
    if (ProgressFlushDue(false, done, 10000, since)) {
      ++flushes;
      since = milliseconds(0);
    }
  }
  EXPECT_GE(flushes, 190);
  EXPECT_LE(flushes, 210);
}

}  // namespace
}  // namespace talvo
