// The code page tables that are the same on every system: locale language to
// ANSI code page, ANSI to OEM, and font character set to code page.
#include "text/code_page.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "base/errors.h"

namespace talvo {

namespace {

std::string Lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct LanguageCodePage {
  const char* language;
  int code_page;
};

// Languages whose Windows system locale has an ANSI code page other than 1252.
// Chinese is missing: it depends on the territory. The first language of a
// code page is the one its characters are taken to be written in.
constexpr LanguageCodePage kLanguageCodePages[] = {
    {"ja", 932},  {"ko", 949},  {"th", 874},  {"vi", 1258}, {"el", 1253}, {"tr", 1254},
    {"he", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"lt", 1257}, {"lv", 1257},
    {"et", 1257}, {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"mk", 1251},
    {"kk", 1251}, {"sr", 1251}, {"pl", 1250}, {"cs", 1250}, {"sk", 1250}, {"hu", 1250},
    {"ro", 1250}, {"hr", 1250}, {"sl", 1250}, {"sq", 1250}, {"bs", 1250},
};

int ChineseCodePage(const std::string& territory) {
  if (territory == "cn" || territory == "sg") return 936;
  if (territory == "tw" || territory == "hk" || territory == "mo") return 950;
  return 1252;
}

// Font character sets: their number, the name the font line shows, and the
// code page their bytes are read in (0 for the two whose code page is the
// system's: DEFAULT reads ANSI, OEM the OEM code page).
struct CharsetEntry {
  int32_t number;
  const char* name;
  int code_page;
};

constexpr CharsetEntry kCharsets[] = {
    {0, "ANSI", 1252},         {1, "DEFAULT", 0},      {2, "SYMBOL", kSymbolCodePage},
    {77, "MAC", kMacCodePage}, {128, "SHIFTJIS", 932}, {129, "HANGEUL", 949},
    {130, "JOHAB", 1361},      {134, "GB2312", 936},   {136, "CHINESEBIG5", 950},
    {161, "GREEK", 1253},      {162, "TURKISH", 1254}, {163, "VIETNAMESE", 1258},
    {177, "HEBREW", 1255},     {178, "ARABIC", 1256},  {186, "BALTIC", 1257},
    {204, "RUSSIAN", 1251},    {222, "THAI", 874},     {238, "EASTEUROPE", 1250},
    {255, "OEM", 0},
};

constexpr int kOemCharset = 255;

// Code page numbers are 16-bit on the system whose numbering we follow.
constexpr long kMaxCodePage = 65535;

}  // namespace

SystemCodePages SystemCodePagesFor(const std::string& acp_override,
                                   const std::string& locale_name) {
  if (acp_override.empty()) return SystemCodePagesOfLocale(locale_name);
  SystemCodePages pages;
  const bool all_digits = acp_override.find_first_not_of("0123456789") == std::string::npos;
  errno = 0;
  const long value = all_digits ? std::strtol(acp_override.c_str(), nullptr, 10) : 0;
  if (!all_digits || errno != 0 || value < 1 || value > kMaxCodePage) {
    pages.override_invalid = true;
    pages.override_text = acp_override;
    return pages;
  }
  pages.ansi = static_cast<int>(value);
  pages.oem = OemCodePageFor(pages.ansi);
  return pages;
}

int AnsiCodePage(const SystemCodePages& pages) {
  if (pages.override_invalid) {
    throw CodePageError("TALVOFONT_ACP is not a code page number: \"" + pages.override_text + "\"");
  }
  return pages.ansi;
}

int OemCodePage(const SystemCodePages& pages) {
  AnsiCodePage(pages);  // refuses an invalid override as it does
  return pages.oem;
}

int CodePageOfLocale(const std::string& locale_name) {
  // language[_territory][.codeset][@modifier]
  std::string name = Lower(locale_name.substr(0, locale_name.find_first_of(".@")));
  size_t underscore = name.find('_');
  std::string language = name.substr(0, underscore);
  std::string territory = underscore == std::string::npos ? "" : name.substr(underscore + 1);
  if (language == "zh") return ChineseCodePage(territory);
  for (const LanguageCodePage& entry : kLanguageCodePages) {
    if (language == entry.language) return entry.code_page;
  }
  return 1252;
}

const char* LanguageOfCodePage(int code_page) {
  if (code_page == 936) return "zh-cn";
  if (code_page == 950) return "zh-tw";
  if (code_page == 1361) return "ko";
  for (const LanguageCodePage& entry : kLanguageCodePages) {
    if (code_page == entry.code_page) return entry.language;
  }
  return "en";
}

int OemCodePageFor(int ansi_code_page) {
  switch (ansi_code_page) {
    case 932:
    case 936:
    case 949:
    case 950: return ansi_code_page;
    case 1251: return 866;
    case 1250: return 852;
    default: return 437;
  }
}

int CodePageOfCharset(int charset, const SystemCodePages& pages) {
  int byte = charset & 0xFF;
  if (byte == kOemCharset) return OemCodePage(pages);
  for (const CharsetEntry& entry : kCharsets) {
    if (byte == entry.number && entry.code_page != 0) return entry.code_page;
  }
  return AnsiCodePage(pages);  // DEFAULT, and every number without a code page of its own
}

const char* CharsetName(int32_t charset) {
  for (const CharsetEntry& entry : kCharsets) {
    if (charset == entry.number) return entry.name;
  }
  return "UNKNOWN";
}

bool IsDoubleByteCodePage(int code_page) {
  return code_page == 932 || code_page == 936 || code_page == 949 || code_page == 950 ||
         code_page == 1361 || code_page == kGb2312CodePage;
}

}  // namespace talvo
