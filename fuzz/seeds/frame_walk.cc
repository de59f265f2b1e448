// ResID and FrameID, then a resource file as the tests build them.
#include "seeds/fuzz_seeds.h"
#include "support/res_builder.h"

namespace fuzz_seeds {

namespace {

// Packs the two numbers as 32-bit little-endian fields, resource number first; a negative number
// goes in as its two's complement bytes, so -1 becomes FF FF FF FF.
std::vector<uint8_t> Ids(int32_t res_id, int32_t frame_id) {
  std::vector<uint8_t> ids;
  res_test::PutLE(ids, static_cast<uint32_t>(res_id), 4);
  res_test::PutLE(ids, static_cast<uint32_t>(frame_id), 4);
  return ids;
}

}  // namespace

std::vector<Seed> Seeds() {
  using res_test::Frame;
  // One resource file serves every seed: resource 1 holds one frame and resource 2 holds two.
  const std::vector<uint8_t> file =
      res_test::BuildResFile(
          {{1, {Frame(4, 4, 24, 1)}}, {2, {Frame(5, 3, 8, 2), Frame(6, 4, 8, 3)}}})
          .bytes;
  std::vector<uint8_t> cut = file;
  // Integer halving drops the odd byte of an odd size, and the file then stops part way through
  // its records.
  cut.resize(cut.size() / 2);
  return {
      {"8-bit frame", After(Ids(1, 2), file)},
      {"24-bit frame", After(Ids(0, 1), file)},
      {"frame past the end", After(Ids(1, 9), file)},
      {"no such resource", After(Ids(7, 1), file)},
      {"negative numbers", After(Ids(-1, -1), file)},
      {"file cut in half", After(Ids(1, 2), cut)},
      {"ids only", Ids(1, 1)},
  };
}

}  // namespace fuzz_seeds
