// Decoding the bytes that TextOut draws into Unicode characters, in the code
// page of a font's character set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace talvo {

// The name under which the C library's converter knows a code page ("CP936",
// "JOHAB" for 1361, "MACINTOSH", "GB2312" for 20936); never fails. Empty for
// the symbol code page.
std::string CodePageConverterName(int code_page);

// An open converter from one code page to Unicode; create it with
// OpenCodePageDecoder and keep it for a whole run.
struct CodePageDecoder;
struct CodePageDecoderCloser {
  void operator()(CodePageDecoder* decoder) const;
};
using CodePageDecoderPtr = std::unique_ptr<CodePageDecoder, CodePageDecoderCloser>;

// Opens the converter once. Throws CodePageError naming the code page when
// the system cannot convert it.
CodePageDecoderPtr OpenCodePageDecoder(int code_page);

// The code page the decoder was opened for; never fails.
int DecoderCodePage(const CodePageDecoder& decoder);

// The characters one conversion of a byte or a byte pair gives; a byte pair
// converts to at most a few, room for more costs nothing.
constexpr size_t kMaxCodePointsPerConversion = 16;
struct CodePoints {
  uint32_t chars[kMaxCodePointsPerConversion];
  size_t count = 0;
};

// Converts exactly these bytes as one piece, from a fresh state, with the
// system's converter. False when any byte is unmapped or a character is left
// incomplete (a lead byte alone). Never fails otherwise.
bool ConvertCodeBytes(const CodePageDecoder& decoder, const char* bytes, size_t size,
                      CodePoints& got);

// True when the code page maps lead and trail together to one character,
// which it then stores in code_point; false (code_point untouched) otherwise.
// Never fails.
bool DecodeDoubleByte(CodePageDecoder& decoder, uint8_t lead, uint8_t trail, uint32_t& code_point);

// Appends the characters byte stands for alone: nothing for the zero byte,
// a byte the code page does not map, or a lead byte without its trail; in the
// symbol code page U+F000 + byte. Never fails.
void DecodeSingleByte(const CodePageDecoder& decoder, char byte, std::vector<uint32_t>& chars);

// The characters that the byte or byte pair at bytes[at] stands for, appended
// to chars as DecodeCodeBytes reads them; returns the number of bytes read (1
// or 2). at must lie inside bytes. Never fails.
size_t DecodeCodeAt(CodePageDecoder& decoder, const std::string& bytes, size_t at,
                    std::vector<uint32_t>& chars);

// The characters (Unicode code points) that bytes stand for, in order: a lead
// byte followed by a trail byte that the code page maps together is one
// character; otherwise each byte stands alone. The zero byte and a byte that
// the code page does not map yield nothing. In the symbol code page byte b
// yields U+F000 + b (the renderer falls back to U+00bb when a face lacks it).
// Never fails.
std::vector<uint32_t> DecodeCodeBytes(CodePageDecoder& decoder, const std::string& bytes);

}  // namespace talvo
