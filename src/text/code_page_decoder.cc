#include "text/code_page_decoder.h"

namespace talvo {

std::vector<uint32_t> DecodeCodeBytes(CodePageDecoder& decoder, const std::string& bytes) {
  std::vector<uint32_t> chars;
  size_t i = 0;
  while (i < bytes.size()) {
    uint32_t pair_char = 0;
    auto lead = static_cast<uint8_t>(bytes[i]);
    if (i + 1 < bytes.size() &&
        DecodeDoubleByte(decoder, lead, static_cast<uint8_t>(bytes[i + 1]), pair_char)) {
      if (pair_char != 0) chars.push_back(pair_char);
      i += 2;
      continue;
    }
    DecodeSingleByte(decoder, bytes[i], chars);
    ++i;
  }
  return chars;
}

}  // namespace talvo
