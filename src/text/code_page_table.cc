#include "text/code_page_table.h"

#include "text/code_page.h"
#include "text/code_page_decoder.h"

namespace talvo {

CodePageTable BuildCodePageTable(int code_page) {
  CodePageDecoderPtr decoder = OpenCodePageDecoder(code_page);
  CodePageTable table;
  table.code_page = code_page;
  table.single.assign(256, kNoCharacter);
  table.lead.assign(256, false);
  std::vector<uint32_t> chars;
  for (int byte = 0; byte < 256; ++byte) {
    chars.clear();
    // The zero byte is the character U+0000 of every code page, though the
    // drawing of a code takes it for nothing.
    if (byte == 0) chars.push_back(0);
    else DecodeSingleByte(*decoder, static_cast<char>(byte), chars);
    if (chars.size() == 1) {
      table.single[byte] = chars[0];
      table.codes.emplace(chars[0], static_cast<uint16_t>(byte));
    }
  }
  if (!IsDoubleByteCodePage(code_page)) return table;
  table.pairs.assign(65536, kNoCharacter);
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      uint32_t character;
      if (!DecodeDoubleByte(*decoder, static_cast<uint8_t>(lead), static_cast<uint8_t>(trail),
                            character))
        continue;
      const uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
      table.pairs[code] = character;
      table.lead[lead] = true;
      table.codes.emplace(character, code);  // the single byte, or a lower pair, stays
    }
  }
  // A byte that starts pairs is no character alone.
  for (int byte = 0; byte < 256; ++byte) {
    if (table.lead[byte] && table.single[byte] != kNoCharacter) {
      const auto found = table.codes.find(table.single[byte]);
      if (found != table.codes.end() && found->second == byte) table.codes.erase(found);
      table.single[byte] = kNoCharacter;
    }
  }
  return table;
}

bool CodeOfCharacter(const CodePageTable& table, uint32_t character, uint16_t& code) {
  const auto found = table.codes.find(character);
  if (found == table.codes.end()) return false;
  code = found->second;
  return true;
}

}  // namespace talvo
