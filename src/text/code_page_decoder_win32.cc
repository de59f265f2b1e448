// Code pages converted with the system's own tables (MultiByteToWideChar).
#include "text/code_page_decoder.h"

#include <windows.h>

#include "base/errors.h"
#include "base/utf8.h"

#include "text/code_page.h"

namespace talvo {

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

bool ConvertCodeBytes(const CodePageDecoder& decoder, const char* bytes, size_t size,
                      CodePoints& got) {
  if (decoder.code_page == kSymbolCodePage || size == 0) return false;
  // A lead byte alone is an incomplete character, which the system's tables
  // would turn into their default character.
  if (size == 1 && decoder.double_byte &&
      IsDBCSLeadByteEx(static_cast<UINT>(decoder.code_page), static_cast<BYTE>(bytes[0])))
    return false;
  WCHAR units[kMaxCodePointsPerConversion];
  int n = MultiByteToWideChar(static_cast<UINT>(decoder.code_page), decoder.flags, bytes,
                              static_cast<int>(size), units, kMaxCodePointsPerConversion);
  if (n <= 0) return false;
  static_assert(sizeof(WCHAR) == sizeof(char16_t), "Windows text is UTF-16");
  const std::u16string_view text(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(n));
  got.count = 0;
  for (size_t at = 0; at < text.size();) got.chars[got.count++] = NextUtf16Char(text, at);
  return true;
}

}  // namespace talvo
