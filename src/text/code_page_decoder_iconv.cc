// Code pages converted with the C library's iconv.
#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "text/code_page.h"
#include "text/code_page_decoder.h"
#include "base/errors.h"

namespace talvo {

namespace {

// A byte pair converts to at most a few characters; room for more costs nothing.
constexpr size_t kMaxCharsPerConversion = 16;

}  // namespace

struct CodePageDecoder {
  int code_page = 0;
  bool double_byte = false;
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
  decoder->double_byte = IsDoubleByteCodePage(code_page);
  if (code_page == kSymbolCodePage) return decoder;
  std::string name = CodePageConverterName(code_page);
  decoder->converter = iconv_open("UCS-4LE", name.c_str());
  if (decoder->converter == reinterpret_cast<iconv_t>(-1)) {
    throw CodePageError("Code page " + std::to_string(code_page) + " (" + name +
                        ") is not available on this system: " + std::strerror(errno));
  }
  return decoder;
}

int DecoderCodePage(const CodePageDecoder& decoder) { return decoder.code_page; }

namespace {

// The characters one conversion gives.
struct Converted {
  uint32_t chars[kMaxCharsPerConversion];
  size_t count = 0;
};

// Converts exactly these bytes as one piece, from a fresh shift state. False
// when any byte is unmapped or a character is left incomplete.
bool ConvertWhole(const CodePageDecoder& decoder, const char* bytes, size_t size, Converted& got) {
  iconv_t cd = decoder.converter;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char out[kMaxCharsPerConversion * 4];
  char* in_ptr = const_cast<char*>(bytes);
  size_t in_left = size;
  char* out_ptr = out;
  size_t out_left = sizeof out;
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) || in_left != 0) {
    return false;
  }
  // Some converters hold a base letter back to combine it with what follows.
  if (iconv(cd, nullptr, nullptr, &out_ptr, &out_left) == static_cast<size_t>(-1)) return false;
  got.count = 0;
  for (const char* p = out; p < out_ptr; p += 4) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    got.chars[got.count++] = u[0] | u[1] << 8 | u[2] << 16 | static_cast<uint32_t>(u[3]) << 24;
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
  Converted got;
  if (!ConvertWhole(decoder, &byte, 1, got)) return;
  for (size_t k = 0; k < got.count; ++k) {
    if (got.chars[k] != 0) chars.push_back(got.chars[k]);
  }
}

}  // namespace talvo
