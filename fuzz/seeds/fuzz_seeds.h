// The seed set of one fuzz target, built in code from the tests' fixtures:
// each target's seeds file (fuzz/seeds/<target>.cc) defines Seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fuzz_seeds {

struct Seed {
  std::string what;  // for the test's messages
  std::vector<uint8_t> bytes;
};

// The target's seeds, in the layout its input takes.
std::vector<Seed> Seeds();

using talvo_test::Bytes;

// bytes after a prefix of its own (the choice bytes some targets read first).
inline std::vector<uint8_t> After(std::vector<uint8_t> prefix, const std::vector<uint8_t>& bytes) {
  prefix.insert(prefix.end(), bytes.begin(), bytes.end());
  return prefix;
}

}  // namespace fuzz_seeds
