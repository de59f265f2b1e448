// A fuzz target as a plain test: every seed of its seed set (fuzz/seeds/,
// built from the tests' own fixtures) runs through the target once. A target
// stops the process on a broken property, which fails the test.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "seeds/fuzz_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(FuzzSeeds, EachRunsThroughTheTarget) {
  const std::vector<fuzz_seeds::Seed> seeds = fuzz_seeds::Seeds();
  ASSERT_FALSE(seeds.empty());
  for (const fuzz_seeds::Seed& seed : seeds) {
    SCOPED_TRACE(seed.what);
    // An exact-size copy, as the fuzzer hands its inputs over.
    const std::vector<uint8_t> input = seed.bytes;
    EXPECT_EQ(LLVMFuzzerTestOneInput(input.data(), input.size()), 0);
  }
}

}  // namespace
