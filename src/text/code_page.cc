// The code page tables that are the same on every system: locale language to
// ANSI code page, ANSI to OEM, and font character set to code page.
#include "text/code_page.h"

#include <cctype>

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
    {"ja", 932},   {"ko", 949},   {"th", 874},   {"vi", 1258},  {"el", 1253},  {"tr", 1254},
    {"he", 1255},  {"ar", 1256},  {"fa", 1256},  {"ur", 1256},  {"lt", 1257},  {"lv", 1257},
    {"et", 1257},  {"ru", 1251},  {"uk", 1251},  {"be", 1251},  {"bg", 1251},  {"mk", 1251},
    {"kk", 1251},  {"sr", 1251},  {"pl", 1250},  {"cs", 1250},  {"sk", 1250},  {"hu", 1250},
    {"ro", 1250},  {"hr", 1250},  {"sl", 1250},  {"sq", 1250},  {"bs", 1250},
};

int ChineseCodePage(const std::string& territory) {
  if (territory == "cn" || territory == "sg") return 936;
  if (territory == "tw" || territory == "hk" || territory == "mo") return 950;
  return 1252;
}

struct CharsetCodePage {
  int charset;
  int code_page;
};

// Font character sets whose code page does not depend on the system.
constexpr CharsetCodePage kCharsetCodePages[] = {
    {0, 1252},   {2, kSymbolCodePage}, {77, kMacCodePage}, {128, 932}, {129, 949},
    {130, 1361}, {134, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258},
    {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250},
};

constexpr int kOemCharset = 255;

}  // namespace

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
    case 950:
      return ansi_code_page;
    case 1251:
      return 866;
    case 1250:
      return 852;
    default:
      return 437;
  }
}

int CodePageOfCharset(int charset) {
  int byte = charset & 0xFF;
  for (const CharsetCodePage& entry : kCharsetCodePages) {
    if (byte == entry.charset) return entry.code_page;
  }
  if (byte == kOemCharset) return OemCodePage();
  return AnsiCodePage();  // DEFAULT, and every number without a code page of its own
}

bool IsDoubleByteCodePage(int code_page) {
  return code_page == 932 || code_page == 936 || code_page == 949 || code_page == 950 ||
         code_page == 1361 || code_page == kGb2312CodePage;
}

}  // namespace talvo
