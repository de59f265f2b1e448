// Code pages converted with the system's own tables (MultiByteToWideChar).
#include <windows.h>

#include "base/errors.h"
#include "text/code_page.h"
#include "text/code_page_decoder.h"

namespace talvo {

namespace {

// A byte pair converts to at most a few UTF-16 units; room for more costs nothing.
constexpr int kMaxUnitsPerConversion = 16;

}  // namespace

struct CodePageDecoder {
  int code_page = 0;
  bool double_byte = false;
  // MB_ERR_INVALID_CHARS, or 0 for the code pages that refuse every flag
  // (the ISO 2022 and GB 18030 families, among others).
  DWORD flags = MB_ERR_INVALID_CHARS;
};

void CodePageDecoderCloser::operator()(CodePageDecoder* decoder) const { delete decoder; }

CodePageDecoderPtr OpenCodePageDecoder(int code_page) {
  CodePageDecoderPtr decoder(new CodePageDecoder);
  decoder->code_page = code_page;
  decoder->double_byte = IsDoubleByteCodePage(code_page);
  if (code_page == kSymbolCodePage) return decoder;
  if (!IsValidCodePage(static_cast<UINT>(code_page))) {
    throw CodePageError("Code page " + std::to_string(code_page) + " (" +
                        CodePageConverterName(code_page) + ") is not available on this system");
  }
  WCHAR probe[2];
  if (MultiByteToWideChar(static_cast<UINT>(code_page), decoder->flags, "A", 1, probe, 2) == 0 &&
      GetLastError() == ERROR_INVALID_FLAGS)
    decoder->flags = 0;
  return decoder;
}

int DecoderCodePage(const CodePageDecoder& decoder) { return decoder.code_page; }

namespace {

// The characters one conversion gives.
struct Converted {
  uint32_t chars[kMaxUnitsPerConversion];
  size_t count = 0;
};

// Converts exactly these bytes as one piece. False when any byte is unmapped
// or a character is left incomplete.
bool ConvertWhole(const CodePageDecoder& decoder, const char* bytes, int size, Converted& got) {
  WCHAR units[kMaxUnitsPerConversion];
  int n = MultiByteToWideChar(static_cast<UINT>(decoder.code_page), decoder.flags, bytes, size, units,
                              kMaxUnitsPerConversion);
  if (n <= 0) return false;
  got.count = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
      ++i;
    }
    got.chars[got.count++] = unit;
  }
  return true;
}

}  // namespace

// A pair is one character only when it converts to exactly one.
bool DecodeDoubleByte(CodePageDecoder& decoder, uint8_t lead, uint8_t trail, uint32_t& code_point) {
  if (!decoder.double_byte || lead == 0) return false;
  const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  Converted got;
  if (!ConvertWhole(decoder, pair, 2, got) || got.count != 1) return false;
  code_point = got.chars[0];
  return true;
}

void DecodeSingleByte(const CodePageDecoder& decoder, char byte, std::vector<uint32_t>& chars) {
  if (byte == '\0') return;
  if (decoder.code_page == kSymbolCodePage) {
    chars.push_back(0xF000 + static_cast<unsigned char>(byte));
    return;
  }
  // A lead byte alone is an incomplete character: nothing.
  if (decoder.double_byte && IsDBCSLeadByteEx(static_cast<UINT>(decoder.code_page), static_cast<BYTE>(byte)))
    return;
  Converted got;
  if (!ConvertWhole(decoder, &byte, 1, got)) return;
  for (size_t k = 0; k < got.count; ++k) {
    if (got.chars[k] != 0) chars.push_back(got.chars[k]);
  }
}

}  // namespace talvo
