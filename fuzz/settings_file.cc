// Arbitrary bytes as a settings file in any encoding: decoding never reads out
// of bounds, and an edit keeps the file's encoding and reads back as written.
#include "settings/settings_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/settings_write.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

// Values in ASCII, in characters code page 936 has, and in one it lacks.
const char* const kValues[] = {"C:\\Games\\Morv", "", "/\xE6\xB8\xB8\xE6\x88\x8F",
                               "\xF0\x9F\x98\x80"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string value = kValues[data[0] % 4];
  const std::vector<uint8_t> bytes(data + 1, data + size);
  const talvo::Settings before = talvo::DecodeSettings(bytes, 936);
  std::vector<uint8_t> out;
  if (!talvo::EditSettingsBytes(bytes, 936, "Path", "Default", value, out)) return 0;
  const talvo::Settings after = talvo::DecodeSettings(out, 936);
  // A file without a mark that was plain UTF-8 may not turn into another
  // encoding, nor may any other; the mark's bytes stay where they were.
  Check(after.encoding == before.encoding);
  Check(talvo::ReadText(after, "Path", "Default", "-") == value);
  return 0;
}
