// The check's report: one line per doubtful cell, in a CSV file that
// spreadsheets open as it is (UTF-8 with a byte order mark, RFC 4180 quoting,
// CR LF line ends), naming the proof page each cell is on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// A doubtful cell's line of the report.
struct ReportLine {
  uint32_t index = 0;
  uint16_t code = 0;
  std::vector<uint32_t> characters;  // what the code's bytes stand for
  std::string face;                  // the face that drew it
  uint8_t doubts = 0;                // CellDoubt bits
  std::string page;                  // the proof page's file name; empty without pages
};

// A text field of the report: RFC 4180 quoting (a field with a comma, a
// double quote or a line break is quoted, its double quotes doubled), and a
// field a spreadsheet would take for a formula (one that starts with = + - @,
// a tab or a carriage return) quoted with a single quote in front, so that it
// shows as the text it is. Never fails.
std::string ReportField(const std::string& text);

// The characters as a report's character column shows them, in UTF-8,
// leaving out control characters and what is no Unicode character: the
// column of U+XXXX names (CodePointNames) names those. Never fails.
std::string PrintableText(const std::vector<uint32_t>& characters);

// The characters' names, U+XXXX each, separated by spaces; never fails.
std::string CodePointNames(const std::vector<uint32_t>& characters);

// The whole report, its header line first; never fails but for memory.
std::string ReportText(const std::vector<ReportLine>& lines);

}  // namespace talvo
