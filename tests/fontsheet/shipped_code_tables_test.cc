// The shipped tables are known by their bytes, whatever their file is called,
// and a table that differs by one byte is not.
#include "fontsheet/shipped_code_tables.h"

#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace talvo {
namespace {

// Reads a table by file name from the folder of built tables, so each case names only its file.
WordCodeTable Built(const std::string& file) {
  return LoadWordCodeTable(talvo_test::BuiltCodeTables() + "/" + file);
}

TEST(ShippedCodeTables, EachBuiltTableIsRecognisedWithItsCodePage) {
  const struct {
    const char* file;
    int code_page;
    int charset;
  } cases[] = {{"gb2312.bin", 936, 134},
               {"gbk.bin", 936, 134},
               {"big5.bin", 950, 136},
               {"sjis.bin", 932, 128},
               {"ksx1001.bin", 949, 129}};
  size_t count = 0;
  // ShippedCodeTables reports through count how many tables are shipped, so the case list must be
  // as long as that list.
  ShippedCodeTables(count);
  EXPECT_EQ(count, std::size(cases));
  for (const auto& c : cases) {
    const WordCodeTable table = Built(c.file);
    // An empty or unread table would fail recognition for reasons unrelated to its bytes, so that
    // is ruled out first.
    ASSERT_GT(CodeCount(table), 0u) << c.file;
    const ShippedCodeTable* shipped = RecognizeCodeTable(table);
    // On failure the message prints the table's hash and byte count, showing what the built file
    // now holds.
    ASSERT_NE(shipped, nullptr) << c.file << " is made differently now: hash " << std::hex
                                << CodeTableHash(table) << std::dec << ", " << table.bytes.size()
                                << " bytes";
    EXPECT_EQ(std::string(shipped->file), c.file);
    EXPECT_EQ(shipped->code_page, c.code_page) << c.file;
    EXPECT_EQ(shipped->charset, c.charset) << c.file;
  }
}

TEST(ShippedCodeTables, AnEditedOrCutTableIsNotRecognised) {
  WordCodeTable table = Built("sjis.bin");
  ASSERT_NE(RecognizeCodeTable(table), nullptr);
  WordCodeTable edited = table;
  // Flipping one bit of the middle byte keeps the size, so only the content differs.
  edited.bytes[edited.bytes.size() / 2] ^= 1;
  EXPECT_EQ(RecognizeCodeTable(edited), nullptr);
  WordCodeTable cut = table;
  // Dropping the last two bytes changes only the length, with the remaining bytes unchanged.
  cut.bytes.resize(cut.bytes.size() - 2);
  EXPECT_EQ(RecognizeCodeTable(cut), nullptr);
  // A default, empty table must match no shipped one.
  EXPECT_EQ(RecognizeCodeTable(WordCodeTable{}), nullptr);
}

}  // namespace
}  // namespace talvo
