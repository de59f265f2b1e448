// The report's fields: quoted where a spreadsheet needs it, never a formula.
#include "fontsheet/check_report.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(ReportField, QuotedWhereNeededAndNeverAFormula) {
  struct Case {
    const char* text;
    const char* field;
  } cases[] = {
      {"DejaVu Sans", "DejaVu Sans"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},  // a quote without a comma: quoted all the same
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"=1+2", "\"'=1+2\""},
      {"+", "\"'+\""},
      {"-", "\"'-\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"\tx", "\"'\tx\""},
      {"\rx", "\"'\rx\""},
      {"a=b", "a=b"},  // only the first character starts a formula
      {"\xE4\xB8\xA8", "\xE4\xB8\xA8"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportField(c.text), c.field) << c.text;
}

}  // namespace
}  // namespace talvo
