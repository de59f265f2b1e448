// Code pages converted with the C library's iconv.
#include "text/code_page_decoder.h"

#include <cerrno>
#include <cstring>

#include <iconv.h>

#include "base/errors.h"

#include "text/code_page.h"

namespace talvo {

struct CodePageDecoder {
  int code_page = 0;
  // The value -1 is iconv_open's failure result, used here to mean no converter is open; the
  // closer and ConvertCodeBytes both test for it.
  iconv_t converter = reinterpret_cast<iconv_t>(-1);  // none for the symbol code page
};

void CodePageDecoderCloser::operator()(CodePageDecoder* decoder) const {
  if (decoder == nullptr) return;
  if (decoder->converter != reinterpret_cast<iconv_t>(-1)) iconv_close(decoder->converter);
  delete decoder;
}

CodePageDecoderPtr OpenCodePageDecoder(int code_page) {
  CodePageDecoderPtr decoder(new CodePageDecoder);
  decoder->code_page = code_page;
  // The symbol code page opens no converter, so every ConvertCodeBytes call on it returns false.
  if (code_page == kSymbolCodePage) return decoder;
  std::string name = CodePageConverterName(code_page);
  // UCS-4LE gives four little-endian bytes per character, whatever the host's byte order.
  decoder->converter = iconv_open("UCS-4LE", name.c_str());
  if (decoder->converter == reinterpret_cast<iconv_t>(-1)) {
    throw CodePageError("Code page " + std::to_string(code_page) + " (" + name +
                        ") is not available on this system: " + std::strerror(errno));
  }
  return decoder;
}

int DecoderCodePage(const CodePageDecoder& decoder) { return decoder.code_page; }

bool ConvertCodeBytes(const CodePageDecoder& decoder, const char* bytes, size_t size,
                      CodePoints& got) {
  if (decoder.converter == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_t cd = decoder.converter;
  // This resets any shift state left by the previous call, so each call converts from a fresh
  // state.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char out[kMaxCodePointsPerConversion * 4];
  char* in_ptr = const_cast<char*>(bytes);
  size_t in_left = size;
  char* out_ptr = out;
  size_t out_left = sizeof out;
  // A call that stops early because the output is full also fails; 16 characters of 4 bytes fill
  // the 64-byte buffer.
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) ||
      in_left != 0) {
    return false;
  }
  // Some converters hold a base letter back to combine it with what follows.
  if (iconv(cd, nullptr, nullptr, &out_ptr, &out_left) == static_cast<size_t>(-1)) return false;
  // got is written only after every step succeeds, so a false return leaves it unchanged.
  got.count = 0;
  for (const char* p = out; p < out_ptr; p += 4) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // For example, the bytes 42 30 00 00 give 0x3042; u[3] is widened first so that shifting it by
    // 24 cannot overflow int.
    got.chars[got.count++] = u[0] | u[1] << 8 | u[2] << 16 | static_cast<uint32_t>(u[3]) << 24;
  }
  return true;
}

}  // namespace talvo
