#include "cli/arguments.h"

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace talvo {
namespace {

TEST(CutCommandLine, QuotesGroupNothingEscapesAndTheProgramIsDropped) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> tokens;
  } cases[] = {
      {u"talvofont", {}},
      {u"talvofont -r a.res b.bmp 1 2", {u"-r", u"a.res", u"b.bmp", u"1", u"2"}},
      {u"\"C:\\Program Files\\talvofont.exe\" -v", {u"-v"}},
      {u"t \t\r\n\x01 -v   ", {u"-v"}},
      // A backslash before a quote is an ordinary character.
      {u"t \"C:\\My Game\\\" x", {u"C:\\My Game\\", u"x"}},
      {u"t a\\\"b c\"", {u"a\\b c"}},
      // Quotes are dropped wherever they stand; an open quote runs to the end.
      {u"t ab\"c d\"e f", {u"abc de", u"f"}},
      {u"t \"open to the end", {u"open to the end"}},
      // An empty pair at the start of an argument is skipped with the blanks.
      {u"t \"\" -v", {u"-v"}},
      {u"t \"\"\"\" \"\"-v", {u"-v"}},
      {u"t \" \" x", {u" ", u"x"}},
      {u"t a\"\"", {u"a"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutCommandLine(c.line), c.tokens) << Utf8FromUtf16(c.line);
  }
}

TEST(ArgumentsFromCommandLine, EveryScriptArrivesAsUtf8AndEmptyArgumentsDoNotCount) {
  const Arguments args = ArgumentsFromCommandLine(
      u"talvofont.exe -w \"D:\\中文 字体\\日本語.res\" 한국어.bmp \"\" \xD83D\xDE00 \xD800x");
  ASSERT_EQ(args.items.size(), 5u);
  EXPECT_EQ(args.items[0], "-w");
  EXPECT_EQ(args.items[1], u8"D:\\中文 字体\\日本語.res");
  EXPECT_EQ(args.items[2], u8"한국어.bmp");
  EXPECT_EQ(args.items[3], "\xF0\x9F\x98\x80");  // a pair of surrogates is one character
  EXPECT_EQ(args.items[4], "\xEF\xBF\xBDx");     // a lone one cannot be named in UTF-8
  EXPECT_EQ(Argument(args, 6), "");
}

}  // namespace
}  // namespace talvo
