// Code pages: the ANSI and OEM code pages of the system, and the code page of
// a font character set. Decoding lives in code_page_decoder.h.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// Code page numbers with a meaning of their own. The symbol "code page" reads
// each byte as a character of a symbol font; the Macintosh one is Mac Roman.
constexpr int kSymbolCodePage = 42;
constexpr int kMacCodePage = 10000;
// GB2312 proper, without the additions of 936; used to list its codes.
constexpr int kGb2312CodePage = 20936;

// The ANSI code page: TALVOFONT_ACP when set and not empty, else the
// system's: on Linux the one the locale (LC_ALL, then LC_CTYPE, then LANG)
// implies, 1252 when none does; on Windows GetACP(). Throws CodePageError
// when TALVOFONT_ACP is not a number from 1 to 65535.
int AnsiCodePage();

// The OEM code page that goes with AnsiCodePage() (on Windows GetOEMCP()
// unless TALVOFONT_ACP is set); throws as AnsiCodePage does.
int OemCodePage();

// True, with code_page set, when TALVOFONT_ACP is set and not empty; false
// when it is not. Throws CodePageError when it is not a number from 1 to 65535.
bool CodePageOverride(int& code_page);

// The ANSI code page for a locale name such as "zh_CN.UTF-8"; never fails
// (an unknown or empty name gives 1252).
int CodePageOfLocale(const std::string& locale_name);

// The language that a code page's characters are written in, as a language
// tag ("ja", "zh-cn", "ko", ...; "en" for the Western and unknown code pages).
// Never fails.
const char* LanguageOfCodePage(int code_page);

// The OEM code page that goes with an ANSI code page; never fails.
int OemCodePageFor(int ansi_code_page);

// The code page in which a font of this character set reads its bytes. Only
// the low 8 bits count, as a font holds its character set in one byte. A
// character set without a code page of its own (none of the Windows numbers)
// reads its bytes in the ANSI code page, as DEFAULT does. Throws as
// AnsiCodePage does when the answer needs the ANSI or OEM code page.
int CodePageOfCharset(int charset);

// The name a configured character-set number goes by ("GB2312" for 134);
// "UNKNOWN" for a number that names none (the whole number counts). Never fails.
const char* CharsetName(int32_t charset);

// True for the code pages whose characters may take two bytes.
bool IsDoubleByteCodePage(int code_page);

}  // namespace talvo
