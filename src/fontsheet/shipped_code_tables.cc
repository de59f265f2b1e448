#include "fontsheet/shipped_code_tables.h"

#include <iterator>

namespace talvo {

namespace {

// Made by tools/make_codetables from the C library's converters; a table made
// again differently (another library version) is no longer recognised, which
// the tests of the built tables catch.
constexpr ShippedCodeTable kShipped[] = {
    {"gb2312.bin", 14890, 0x73b99aeec6adc063, 936, 134, "GB2312"},
    {"gbk.bin", 43582, 0xb4c41e382ed65f59, 936, 134, "GBK"},
    {"big5.bin", 27006, 0x6018466aa60d2540, 950, 136, "Big5"},
    {"sjis.bin", 15448, 0xa5c1ac8f38eb004b, 932, 128, "Shift-JIS"},
    {"ksx1001.bin", 16452, 0x4cb2e48f28dc7af3, 949, 129, "KS X 1001"},
};

}  // namespace

uint64_t CodeTableHash(const WordCodeTable& table) {
  uint64_t hash = 0xcbf29ce484222325;
  for (uint8_t byte : table.bytes) {
    hash ^= byte;
    hash *= 0x100000001b3;
  }
  return hash;
}

const ShippedCodeTable* RecognizeCodeTable(const WordCodeTable& table) {
  const uint64_t size = table.bytes.size();
  // Only a table of a shipped one's length is worth hashing.
  for (const ShippedCodeTable& shipped : kShipped) {
    if (shipped.size == size && shipped.hash == CodeTableHash(table)) return &shipped;
  }
  return nullptr;
}

const ShippedCodeTable* ShippedCodeTables(size_t& count) {
  count = std::size(kShipped);
  return kShipped;
}

}  // namespace talvo
