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

// The code pages of a run, fixed once at its start by the command line: the
// ANSI and OEM code pages of the system, or those TALVOFONT_ACP names. An
// override that names no code page is kept as it was written, so that only
// what needs a code page fails, and says why.
struct SystemCodePages {
  int ansi = 1252;
  int oem = 437;
  bool override_invalid = false;  // TALVOFONT_ACP is set to no code page number
  std::string override_text;      // ...the text it is set to
};

// The code pages of a run from the text of TALVOFONT_ACP (empty when it is not
// set) and, on Linux, the locale name that picks the ANSI code page (the first
// of LC_ALL, LC_CTYPE and LANG that is set and not empty; empty gives 1252);
// Windows asks GetACP() and GetOEMCP() instead. The OEM code page is the one
// that goes with an override. Never fails: an override that is not a number
// from 1 to 65535 is kept, for AnsiCodePage and OemCodePage to refuse.
SystemCodePages SystemCodePagesFor(const std::string& acp_override, const std::string& locale_name);

// The system's own code pages, without an override (see SystemCodePagesFor);
// never fails.
SystemCodePages SystemCodePagesOfLocale(const std::string& locale_name);

// The ANSI code page of the run. Throws CodePageError, naming TALVOFONT_ACP,
// when its override is not a number from 1 to 65535.
int AnsiCodePage(const SystemCodePages& pages);

// The OEM code page of the run; throws as AnsiCodePage does.
int OemCodePage(const SystemCodePages& pages);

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
int CodePageOfCharset(int charset, const SystemCodePages& pages);

// The name a configured character-set number goes by ("GB2312" for 134);
// "UNKNOWN" for a number that names none (the whole number counts). Never fails.
const char* CharsetName(int32_t charset);

// True for the code pages whose characters may take two bytes.
bool IsDoubleByteCodePage(int code_page);

}  // namespace talvo
