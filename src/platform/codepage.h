// Code pages: the ANSI and OEM code pages that the locale implies, the code
// page of a font character set, and the decoding of the bytes that TextOut
// draws into Unicode characters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace talvo {

// Code page numbers with a meaning of their own. The symbol "code page" reads
// each byte as a character of a symbol font; the Macintosh one is Mac Roman.
constexpr int kSymbolCodePage = 42;
constexpr int kMacCodePage = 10000;
// GB2312 proper, without the additions of 936; used to list its codes.
constexpr int kGb2312CodePage = 20936;

// The ANSI code page: TALVOFONT_ACP when set and not empty, else the one the
// locale (LC_ALL, then LC_CTYPE, then LANG) implies, 1252 when none does.
// Throws CodePageError when TALVOFONT_ACP is not a number from 1 to 65535.
int AnsiCodePage();

// The OEM code page that goes with AnsiCodePage(); throws as AnsiCodePage does.
int OemCodePage();

// The ANSI code page for a locale name such as "zh_CN.UTF-8"; never fails
// (an unknown or empty name gives 1252).
int CodePageOfLocale(const std::string& locale_name);

// The OEM code page that goes with an ANSI code page; never fails.
int OemCodePageFor(int ansi_code_page);

// The code page in which a font of this character set reads its bytes. Only
// the low 8 bits count, as a font holds its character set in one byte. A
// character set without a code page of its own (none of the Windows numbers)
// reads its bytes in the ANSI code page, as DEFAULT does. Throws as
// AnsiCodePage does when the answer needs the ANSI or OEM code page.
int CodePageOfCharset(int charset);

// The name under which the C library's converter knows a code page ("CP936",
// "JOHAB" for 1361, "MACINTOSH", "GB2312" for 20936); never fails. Empty for
// the symbol code page.
std::string CodePageConverterName(int code_page);

// True for the code pages whose characters may take two bytes.
bool IsDoubleByteCodePage(int code_page);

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

// True when the code page maps lead and trail together to one character,
// which it then stores in code_point; false (code_point untouched) otherwise.
// Never fails.
bool DecodeDoubleByte(CodePageDecoder& decoder, uint8_t lead, uint8_t trail, uint32_t& code_point);

// The characters (Unicode code points) that bytes stand for, in order: a lead
// byte followed by a trail byte that the code page maps together is one
// character; otherwise each byte stands alone. The zero byte and a byte that
// the code page does not map yield nothing. In the symbol code page byte b
// yields U+F000 + b (the renderer falls back to U+00bb when a face lacks it).
// Never fails.
std::vector<uint32_t> DecodeCodeBytes(CodePageDecoder& decoder, const std::string& bytes);

}  // namespace talvo
