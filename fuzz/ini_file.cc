// Arbitrary bytes as a settings file: reads must stay in bounds and within
// their limits, and an edit must read back as written without changing what
// any other key reads.
#include "settings/ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Section names include an empty one, one with a bracket and one with bytes past ASCII, so edits
// and lookups meet awkward names.
const char* const kSections[] = {"Path", "S", "", "a]b", "p\xC3\xA4th"};
const char* const kKeys[] = {"Default", "k", "", "K=", ";x", "name"};

std::string PickValue(uint8_t choice) {
  switch (choice % 7) {
    case 0: return "";
    case 1: return "C:\\Games\\Morv";
    case 2: return " padded\t";
    case 3: return "\"quoted\"";
    case 4: return std::string(talvo::kMaxProfileValue - 2, 'v');
    case 5: return "a\nb";  // refused: cannot be one line
    default: return "'";
  }
}

// Compares names ignoring case, folding only ASCII A to Z; the loop after the edit uses it to skip
// the pair just written in any spelling of its case.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

void Check(bool ok) {
  if (!ok) abort();
}

struct Probe {
  bool found;
  std::string value;
};

// Each lookup, found or not, must keep its value within kMaxProfileValue and free of NUL bytes.
Probe Read(const uint8_t* data, size_t size, const std::string& section, const std::string& key) {
  Probe p{false, std::string()};
  p.found = talvo::ProfileFindValue(data, size, section, key, p.value);
  Check(p.value.size() <= talvo::kMaxProfileValue);
  Check(p.value.find('\0') == std::string::npos);
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the edit: choice 37 gives section 37 % 5 = 2 (empty), key 7 % 6 = 1 ("k")
  // and value 37 / 30 = 1.
  const uint8_t choice = data[0];
  ++data;
  --size;
  const std::string section = kSections[choice % 5];
  const std::string key = kKeys[(choice / 5) % 6];
  const std::string value = PickValue(static_cast<uint8_t>(choice / 30));

  // All 30 pairs are read before the edit, so each can be compared with what the edited text
  // reads.
  Probe before[5][6];
  for (int s = 0; s < 5; ++s)
    for (int k = 0; k < 6; ++k) before[s][k] = Read(data, size, kSections[s], kKeys[k]);

  std::string out;
  // Refused edits end the run; only an accepted edit is checked.
  if (!talvo::ProfileEdit(data, size, section, key, value, out)) return 0;
  const auto* edited = reinterpret_cast<const uint8_t*>(out.data());
  Probe back = Read(edited, out.size(), section, key);
  Check(back.found && back.value == value);
  for (int s = 0; s < 5; ++s)
    for (int k = 0; k < 6; ++k) {
      if (SameName(kSections[s], section) && SameName(kKeys[k], key)) continue;
      Probe now = Read(edited, out.size(), kSections[s], kKeys[k]);
      Check(now.found == before[s][k].found && now.value == before[s][k].value);
    }
  return 0;
}
