/*
 * Decodes code-page bytes into code points one character at a time. DecodeCodeAt first tries the
 * byte and the next one as a double-byte pair, falls back to the single byte, and returns how many
 * bytes it used, which is how DecodeCodeBytes walks a buffer. A NUL byte adds no character, and
 * the symbol code page maps each byte b to 0xF000 + b without a converter.
 */
#include "text/code_page_decoder.h"

#include "text/code_page.h"

namespace talvo {

// The names of the C library's converters; Windows messages name code pages
// the same way.
std::string CodePageConverterName(int code_page) {
  if (code_page == kSymbolCodePage) return "";
  if (code_page == 1361) return "JOHAB";
  if (code_page == kMacCodePage) return "MACINTOSH";
  if (code_page == kGb2312CodePage) return "GB2312";
  return "CP" + std::to_string(code_page);
}

// A pair is one character only when it converts to exactly one.
bool DecodeDoubleByte(CodePageDecoder& decoder, uint8_t lead, uint8_t trail, uint32_t& code_point) {
  // A zero lead byte is never a pair, so a NUL always stays a byte of its own that adds nothing.
  if (!IsDoubleByteCodePage(DecoderCodePage(decoder)) || lead == 0) return false;
  const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  CodePoints got;
  // A pair that converts to two characters is rejected, so the lead byte is then read alone and
  // the trail byte is read on the next step.
  if (!ConvertCodeBytes(decoder, pair, 2, got) || got.count != 1) return false;
  code_point = got.chars[0];
  return true;
}

void DecodeSingleByte(const CodePageDecoder& decoder, char byte, std::vector<uint32_t>& chars) {
  if (byte == '\0') return;
  if (DecoderCodePage(decoder) == kSymbolCodePage) {
    chars.push_back(0xF000 + static_cast<unsigned char>(byte));
    return;
  }
  CodePoints got;
  if (!ConvertCodeBytes(decoder, &byte, 1, got)) return;
  for (size_t k = 0; k < got.count; ++k) {
    if (got.chars[k] != 0) chars.push_back(got.chars[k]);
  }
}

size_t DecodeCodeAt(CodePageDecoder& decoder, const std::string& bytes, size_t at,
                    std::vector<uint32_t>& chars) {
  uint32_t pair_char = 0;
  // The last byte has no trail byte, so it is always read as a single byte.
  if (at + 1 < bytes.size() && DecodeDoubleByte(decoder, static_cast<uint8_t>(bytes[at]),
                                                static_cast<uint8_t>(bytes[at + 1]), pair_char)) {
    if (pair_char != 0) chars.push_back(pair_char);
    return 2;
  }
  DecodeSingleByte(decoder, bytes[at], chars);
  return 1;
}

std::vector<uint32_t> DecodeCodeBytes(CodePageDecoder& decoder, const std::string& bytes) {
  std::vector<uint32_t> chars;
  for (size_t i = 0; i < bytes.size();) i += DecodeCodeAt(decoder, bytes, i, chars);
  return chars;
}

}  // namespace talvo
