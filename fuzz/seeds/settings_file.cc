// A choice of value, then a settings file: the hand-made files of the tests
// in each encoding Notepad saves in, before and after an edit.
#include "seeds/fuzz_seeds.h"
#include "support/test_support.h"

namespace fuzz_seeds {

std::vector<Seed> Seeds() {
  std::vector<Seed> seeds;
  for (const talvo_test::EncodedSettingsEdit& edit : talvo_test::EncodedSettingsEdits("C:\\Games"))
    for (uint8_t value = 0; value < 4; ++value) {
      seeds.push_back({edit.what, After({value}, Bytes(edit.before))});
      seeds.push_back({edit.what + ", edited", After({value}, Bytes(edit.after))});
    }
  seeds.push_back(
      {"UTF-16 with an odd last byte",
       After({2}, Bytes(talvo_test::Utf16WithMark(u"[Path]\r\nDefault=x\r\n", false) + "\x01"))});
  return seeds;
}

}  // namespace fuzz_seeds
