#include "fontsheet/check_report.h"

#include <cstdio>

#include "base/utf8.h"

#include "fontsheet/proof_sheet.h"

namespace talvo {

std::string PrintableText(const std::vector<uint32_t>& characters) {
  std::string text;
  for (uint32_t cp : characters) {
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
    const bool encodable = cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!control && encodable) AppendUtf8(text, cp);
  }
  return text;
}

std::string CodePointNames(const std::vector<uint32_t>& characters) {
  std::string text;
  for (uint32_t cp : characters) {
    char name[16];
    snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    text += (text.empty() ? "" : " ") + std::string(name);
  }
  return text;
}

std::string ReportField(const std::string& text) {
  // What a spreadsheet would run as a formula (or, after a tab or carriage
  // return, might) is made plain text by a single quote in front.
  const bool formula = !text.empty() && std::string("=+-@\t\r").find(text[0]) != std::string::npos;
  if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = formula ? "\"'" : "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

std::string ReportText(const std::vector<ReportLine>& lines) {
  std::string text =
      "\xEF\xBB\xBF"
      "index,code,character,unicode,face,problem,page\r\n";
  for (const ReportLine& line : lines) {
    // 0x in front: a spreadsheet takes a code such as 81E3 for a number.
    char code[8];
    snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(line.code));
    text += std::to_string(line.index) + "," + code + "," +
            ReportField(PrintableText(line.characters)) + "," + CodePointNames(line.characters) +
            "," + ReportField(line.face) + "," + DoubtWords(line.doubts) + "," +
            ReportField(line.page) + "\r\n";
  }
  return text;
}

}  // namespace talvo
