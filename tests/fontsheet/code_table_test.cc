/*
 * Checks reading of word code table files, where sheet cells sit, and the built code tables. A
 * file gives one code per two bytes, high byte first; an odd last byte, an empty file, a missing
 * path or a folder add nothing, and the count is capped at 65536.
 */
#include "fontsheet/code_table.h"

#include <gtest/gtest.h>

#include "settings/paths.h"

#include "fontsheet/sheet_layout.h"

#include "support/test_support.h"

namespace talvo {
namespace {

TEST(CodeTable, BigEndianEntriesAndAnOddLastByte) {
  talvo_test::TempDir dir;
  const std::string path = dir.File("t.bin");
  // Seven bytes make three whole big-endian codes, 0xB0A1, 0xA1A1 and 0x0041, and a lone 0x7F that
  // forms no entry.
  talvo_test::WriteBytes(path, {0xB0, 0xA1, 0xA1, 0xA1, 0x00, 0x41, 0x7F});
  WordCodeTable t = LoadWordCodeTable(path);
  ASSERT_EQ(CodeCount(t), 3u);
  EXPECT_EQ(CodeAt(t, 0), 0xB0A1);
  EXPECT_EQ(CodeAt(t, 1), 0xA1A1);
  EXPECT_EQ(CodeAt(t, 2), 0x0041);
  EXPECT_EQ(BytesAt(t, 0), "\xB0\xA1");
  EXPECT_EQ(BytesAt(t, 2), std::string("\0A", 2));

  talvo_test::WriteBytes(path, {});
  EXPECT_EQ(CodeCount(LoadWordCodeTable(path)), 0u);
  EXPECT_EQ(CodeCount(LoadWordCodeTable(dir.File("missing.bin"))), 0u);
  EXPECT_EQ(CodeCount(LoadWordCodeTable(dir.path)), 0u);  // a folder reads as no codes
}

TEST(CodeTable, OnlyTheAddressableEntriesAreRead) {
  talvo_test::TempDir dir;
  const std::string path = dir.File("big.bin");
  std::vector<uint8_t> bytes(2 * 70000, 0x41);
  talvo_test::WriteBytes(path, bytes);
  WordCodeTable t = LoadWordCodeTable(path);
  // 70000 entries, all 0x4141, give 65536, one past the largest 16-bit index.
  EXPECT_EQ(CodeCount(t), 65536u);
  EXPECT_EQ(CodeAt(t, 65535), 0x4141);
}

TEST(SheetLayout, CellsSixteenToARow) {
  // Sixteen cells a row: index 100 at size 24 is column 100 % 16 = 4 and row 6, so x = 96 and y =
  // 144; a cell size of 0 puts every cell at the origin.
  struct Case {
    uint16_t index;
    uint8_t cell;
    int x, y;
  } cases[] = {{0, 24, 0, 0},
               {15, 24, 360, 0},
               {16, 24, 0, 24},
               {100, 24, 96, 144},
               {65535, 255, 3825, 1044225},
               {7, 0, 0, 0}};
  for (const Case& c : cases) {
    CellPoint p = CellOrigin(c.index, c.cell);
    EXPECT_EQ(p.x, c.x) << c.index;
    EXPECT_EQ(p.y, c.y) << c.index;
  }
}

}  // namespace
}  // namespace talvo

namespace talvo {
namespace {

TEST(ShippedCodeTables, DoubleByteCodesInCodeOrder) {
  struct Case {
    const char* name;
    uint32_t count;
    uint16_t first, last;
  } cases[] = {{"gb2312.bin", 7445, 0xA1A1, 0xF7FE},
               {"gbk.bin", 21791, 0x8140, 0xFE4F},
               {"big5.bin", 13503, 0xA140, 0xF9FE},
               {"sjis.bin", 7724, 0x8140, 0xFC4B},
               {"ksx1001.bin", 8226, 0xA1A1, 0xFDFE}};
  for (const Case& c : cases) {
    WordCodeTable t = LoadWordCodeTable(talvo_test::BuiltCodeTables() + "/" + c.name);
    ASSERT_EQ(CodeCount(t), c.count) << c.name;
    EXPECT_EQ(CodeAt(t, 0), c.first) << c.name;
    EXPECT_EQ(CodeAt(t, CodeCount(t) - 1), c.last) << c.name;
    // Each table must rise strictly, so no code repeats and none is out of order.
    for (uint32_t i = 1; i < CodeCount(t); ++i) ASSERT_LT(CodeAt(t, i - 1), CodeAt(t, i)) << c.name;
  }
}

}  // namespace
}  // namespace talvo
