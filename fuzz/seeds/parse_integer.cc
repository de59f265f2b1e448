// Numbers as the command line and the settings file write them.
#include "seeds/fuzz_seeds.h"

namespace fuzz_seeds {

std::vector<Seed> Seeds() {
  std::vector<Seed> seeds;
  for (const char* text : {"0", "42", "-7", "+5", " 12 ", "$FF", "0x1A", "x20", "2147483647",
                           "-2147483648", "2147483648", "", "-", "12px", "0x", "$-1"})
    seeds.push_back({text, Bytes(text)});
  return seeds;
}

}  // namespace fuzz_seeds
