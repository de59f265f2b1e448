/*
 * Checks the integer syntax that settings values are read with, against two entry points that must
 * agree on every text. TryParseInteger returns whether the text parsed and writes its output only
 * on success. ParseInteger returns the value or throws Error naming the text. Each table row is
 * run through both entry points.
 */
#include "settings/parse_integer.h"

#include <gtest/gtest.h>

#include "base/errors.h"

namespace talvo {
namespace {

// Accepted forms: leading spaces, a sign, then decimal digits or hex after $, x, X, 0x or 0X. Hex
// takes any 32-bit pattern, so "$FFFFFFFF" is -1 and "-$FFFFFFFF" negates that to 1. Decimal must
// stay within int32, although leading zeros of any count are allowed.
TEST(ParseInteger, AcceptsTheIntegerSyntax) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"12", 12},
      {" 12", 12},
      {"   +7", 7},
      {"-3", -3},
      {"007", 7},
      {"$1F", 31},
      {"x1F", 31},
      {"X1f", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-$10", -16},
      {"+$10", 16},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"-$FFFFFFFF", 1},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"0", 0},
      {"-0", 0},
      {"00000000000000000012", 12},
  };
  // The output starts at 0 so that "0" and "-0" show a real write and not a leftover value.
  for (const Case& c : cases) {
    int32_t value = 0;
    EXPECT_TRUE(TryParseInteger(c.text, value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
  }
}

// Trailing or tab blanks, a lone sign or prefix, 33-bit hex such as "$100000000", decimal one past
// either int32 bound, and any stray character are all refused.
TEST(ParseInteger, RefusesEverythingElse) {
  const char* cases[] = {
      "",     " ",          "12 ",         "\t12",       "12\t",
      "-",    "+",          "$",           "x",          "0x",
      "-$",   "2147483648", "-2147483649", "$100000000", "12a",
      "1 2",  "--1",        "+-1",         "0x-1",       "$ 1",
      "1e3",  "1.0",        "$G",          "0b1",        "99999999999999999999",
      "x0x1", "\xD9\xA3",   "12\n",
  };
  for (const char* text : cases) {
    // 77 is in no case's output, so a failed parse that wrote anything would show.
    int32_t value = 77;
    EXPECT_FALSE(TryParseInteger(text, value)) << '"' << text << '"';
    EXPECT_EQ(value, 77) << text;
    EXPECT_THROW(ParseInteger(text), Error) << text;
  }
  // An explicit length of 2 keeps the embedded NUL, which a plain literal would cut off, so "1"
  // followed by NUL must not read as 1.
  EXPECT_FALSE([] {
    int32_t v;
    return TryParseInteger(std::string("1\0", 2), v);
  }());
}

// The message quotes the whole text given, not just the offending character.
TEST(ParseInteger, ErrorNamesTheText) {
  try {
    ParseInteger("12x");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'12x' is not a valid integer value");
  }
}

}  // namespace
}  // namespace talvo
