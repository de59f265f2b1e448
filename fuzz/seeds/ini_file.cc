// A choice of section, key and value, then a settings file: the hand-made
// files of the tests in each encoding, and a few shapes of line.
#include "seeds/fuzz_seeds.h"
#include "support/test_support.h"

namespace fuzz_seeds {

std::vector<Seed> Seeds() {
  std::vector<Seed> seeds;
  uint8_t choice = 0;
  for (const talvo_test::EncodedSettingsEdit& edit :
       talvo_test::EncodedSettingsEdits("C:\\Games")) {
    seeds.push_back({edit.what, After({choice}, Bytes(edit.before))});
    seeds.push_back(
        {edit.what + ", edited", After({static_cast<uint8_t>(choice + 1)}, Bytes(edit.after))});
    choice = static_cast<uint8_t>(choice + 37);
  }
  for (const char* text : {"[Path]\r\nDefault=C:\\Games\r\n", "[S]\nname = \" x \" \n;c\n[S]\nk=2",
                           "[a]b]\nK==1\n\n[path]\r\n  default\t= old\r\n", ""})
    for (uint8_t pick : {0, 7, 66, 200}) seeds.push_back({text, After({pick}, Bytes(text))});
  return seeds;
}

}  // namespace fuzz_seeds
