// A Wine prefix's user.reg as the tests write it: text values in each
// escape, values of other kinds, and a file cut short.
#include "seeds/fuzz_seeds.h"

namespace fuzz_seeds {

std::vector<Seed> Seeds() {
  const std::string head =
      "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0\n\n#arch=win64\n\n"
      "[Software\\\\Morv\\\\Game\\\\Install] 1700000000\n#time=1d9a0b0c0d0e0f0\n";
  std::vector<Seed> seeds;
  for (const char* line :
       {"\"installinfo\"=\"C:\\\\Games\\\\Morv\"\n", "\"installinfo\"=str(2):\"C:\\\\Games\"\n",
        "\"InstallInfo\"=\"\\x6e38\\x620f \\\"q\\\"\"\n", "@=\"default\"\n\"v\"=\"x\"\n",
        "\"installinfo\"=dword:00000001\n", "\"installinfo\"=hex:41,00\n",
        "\"installinfo\"=hex(2):43,00,3a,00,00,00\n", "\"installinfo\"=\"unterminated\n"})
    seeds.push_back({line, Bytes(head + line)});
  const std::string whole = head + "\"installinfo\"=\"C:\\\\Games\"\n\n[A] 1\n\"v\"=\"w\"\n";
  seeds.push_back({"two keys", Bytes(whole)});
  seeds.push_back({"cut short", Bytes(whole.substr(0, whole.size() / 2))});
  return seeds;
}

}  // namespace fuzz_seeds
