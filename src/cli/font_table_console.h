// What -m and -c share on the console: the request read from the command
// line, the font line and the percentage as the range is drawn, what the start
// and the run met on standard error, a sentence for each failure, and the
// one-line count of the cells drawn.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "fontsheet/check_font_table.h"
#include "fontsheet/create_font_table.h"

#include "cli/arguments.h"
#include "cli/exit_status.h"

namespace talvo {

// The percentage shown so far, and when it last reached the reader.
struct Progress {
  std::string shown;
  std::chrono::steady_clock::time_point flushed;
};

// One run of -m or -c: the arguments as read and what the run has shown.
struct FontTableCommand {
  FontTableRequest request;
  std::string style_section;
  std::string rect_section;
  std::string code_table_name;  // WordCodeFile as typed
  int32_t cell_size_given = 0;  // FontHeight as typed; the cell size is its low 8 bits
  // The settings file's sections that set Charset=, with its value, in file
  // order: the styles a message may point to.
  std::vector<std::pair<std::string, int32_t>> charset_styles;
  Progress progress;
  CellWatch watch;  // the cells drawn, counted by what they met
};

// Arguments 2 to 8 (WordCodeFile FontFile StartID EndID FontStyle CopyRect
// FontHeight) as a request; says on standard error which settings sections
// are missing. Throws InvalidNumber naming the argument that is no number.
FontTableCommand ReadFontTableCommand(const Arguments& args, const ToolPaths& paths,
                                      const Settings& settings);

// A setting above this is no number of threads anyone means.
constexpr unsigned kMaxDrawThreads = 100000;

struct ThreadChoice {
  unsigned threads = 1;
  bool setting_refused = false;  // the setting is no whole number from 1; threads is the cores
};

// The threads that draw a range: the system's cores (at least one), or fewer
// as setting (TALVOFONT_THREADS, null when unset) asks, a whole number from
// 1. Never fails.
ThreadChoice DrawThreads(const char* setting, unsigned cores);

// A status that writes the font line and the percentage, says on standard
// error what the start and the run met, and counts each cell drawn in
// command.watch. command must outlive the run.
FontTableStatus ConsoleStatus(FontTableCommand& command);

// What Fit=1 chose, one line for standard error, so that a user can pin it
// with sx= and sy=; a second when the ink with its margins (FitMargin) is
// larger than the part taken, with what each edge cuts. Never fails.
std::vector<std::string> FitReport(const CopyRect& rect, const std::string& rect_section,
                                   const FitResult& fit);

// What to do when a face other than the one named drew (style_section
// names the style's settings section): name the face used, which is installed
// and made for the script, and what would bring the face named or another of
// its script (the Debian package, or the optional feature of Windows'
// supplemental fonts). Empty when the named face or a font file drew, or
// when nothing can be advised. Never fails.
std::string StandInAdvice(const FontInfo& font, const std::string& style_section);

// "N cells drawn, M as they should be, F from other faces, B with no glyph (a
// box), C cut (bottom 3, right 1), X not one character in the font's code
// page, K cells outside the sheet (J of them in part), L cells blank
// (BlankWord)", leaving out what is 0: drawn, outside and blank add up to the
// codes of the range.
std::string TallyText(const CellTally& tally);

// The console line and the reason for a failed outcome; nothing for Saved or
// Drawn.
void ReportFontTableOutcome(const FontTableCommand& command, const FontTableResult& result);

}  // namespace talvo
