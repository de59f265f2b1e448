// A code page held whole in memory, both ways: the character of every byte
// and byte pair, and the code of every character. Made once from the
// system's converter, it answers each lookup without a call to it, which a
// text of millions of characters needs.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace talvo {

// A byte or byte pair that stands for no character.
constexpr uint32_t kNoCharacter = 0xFFFFFFFF;

struct CodePageTable {
  int code_page = 0;
  std::vector<uint32_t> single;  // 256: the character of each byte alone, or kNoCharacter
  std::vector<bool> lead;        // 256: the byte starts a pair
  std::vector<uint32_t> pairs;   // 65536 (double-byte code pages; else empty): lead << 8 | trail
  // Each character's code: a byte below 0x100, else lead << 8 | trail. Where
  // several codes give one character, the single byte, else the lowest pair.
  std::unordered_map<uint32_t, uint16_t> codes;
};

// Reads every byte and byte pair of the code page through the system's
// converter. Throws CodePageError naming the code page when the system cannot
// convert it.
CodePageTable BuildCodePageTable(int code_page);

// The code of a character in the code page; false when it has none. Never
// fails.
bool CodeOfCharacter(const CodePageTable& table, uint32_t character, uint16_t& code);

}  // namespace talvo
