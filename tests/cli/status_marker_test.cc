/*
 * Checks ZeroPadded against fixed texts: the magnitude's digits are padded with leading zeros to
 * the width, a minus sign goes before the zeros outside that width, and longer numbers are never
 * cut.
 */
#include "cli/status_marker.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(ZeroPadded, FourDigitsWithSignBeforeZeros) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0000"},
               {7, "0007"},
               {-7, "-0007"},
               {-3, "-0003"},
               {12, "0012"},
               {9999, "9999"},
               {12345, "12345"},
               {-12345, "-12345"},
               {INT32_MIN, "-2147483648"},
               {INT32_MAX, "2147483647"}};
  // INT32_MIN has no positive int32 counterpart, yet it still comes out as its full eleven
  // characters.
  for (const Case& c : cases) EXPECT_EQ(ZeroPadded(c.value, 4), c.text) << c.value;
  EXPECT_EQ(ZeroPadded(7, 5), "00007");
  EXPECT_EQ(ZeroPadded(65535, 5), "65535");
}

}  // namespace
}  // namespace talvo
