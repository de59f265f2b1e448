// The depth and size choices, then run-length codes: runs, literal runs, a
// jump, line ends, and codes cut short.
#include "seeds/fuzz_seeds.h"

namespace fuzz_seeds {

std::vector<Seed> Seeds() {
  // Choice bytes: depth (odd: 4 bits), width - 1 and a height choice, 16-bit
  // little-endian each.
  const std::vector<uint8_t> small8 = {0, 3, 0, 1, 0};  // 8-bit, 4 x 2
  const std::vector<uint8_t> small4 = {1, 3, 0, 1, 0};  // 4-bit, 4 x 2
  const std::vector<uint8_t> wide = {0, 0xFE, 0xFF, 0xFF, 0xFF};
  return {
      {"8-bit runs", After(small8, {4, 7, 0, 0, 2, 9, 2, 8, 0, 1})},
      {"8-bit literal", After(small8, {0, 4, 1, 2, 3, 4, 0, 0, 4, 5, 0, 1})},
      {"8-bit jump", After(small8, {0, 2, 1, 1, 3, 6, 0, 1})},
      {"4-bit runs", After(small4, {4, 0x12, 0, 0, 4, 0x34, 0, 1})},
      {"4-bit literal", After(small4, {0, 4, 0x12, 0x34, 0, 0, 0, 1})},
      {"codes cut short", After(small8, {0, 4, 1})},
      {"no codes", small8},
      {"a size past the limit", After(wide, {0, 1})},
  };
}

}  // namespace fuzz_seeds
