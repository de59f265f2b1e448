/*
 * Handles the console side of the font-table commands. ReadFontTableCommand gathers the arguments,
 * settings sections and thread count into a FontTableCommand. ConsoleStatus turns that command's
 * watch and progress into callbacks that the drawing calls as it begins, as codes are drawn, for
 * each cell and at its end. TallyText and ReportFontTableOutcome then describe the result. The
 * protocol lines and percentages go to the console, while Diagnose lines on standard error explain
 * faces, code pages, fit and sheet size. ConsoleStatus captures the command by reference, so the
 * command must outlive the callbacks it returns.
 */
#include "cli/font_table_console.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "base/errors.h"
#include "base/utf8.h"

#include "os/console.h"
#include "os/file_io.h"

#include "text/code_page.h"
#include "text/face_table.h"
#include "text/font.h"

#include "settings/ini_file.h"
#include "settings/parse_integer.h"
#include "settings/paths.h"

#include "fontsheet/code_table.h"

#include "cli/diagnostics.h"
#include "cli/progress_text.h"
#include "cli/resolve_res_file.h"

namespace talvo {

namespace {

// For example, 42 becomes "00042"; the largest value, 65535, still fits the buffer.
std::string FiveDigits(uint16_t value) {
  char text[8];
  snprintf(text, sizeof text, "%05u", static_cast<unsigned>(value));
  return text;
}

void WriteFontLines(const FontTableRequest& request) {
  const FontStyle& style = request.style;
  ConsoleLine("Creating Font: [" + style.face_name_as_read + "] [" +
              (style.bold ? "Bold" : "Normal") + "] [" + CharsetName(style.charset) + "]");
  // Both ends are shown as their low 16 bits, matching how the exit code compares them.
  ConsoleWrite("         From " + FiveDigits(static_cast<uint16_t>(request.start_id)) + " To " +
               FiveDigits(static_cast<uint16_t>(request.end_id)) + " :  ");
  // Flushing shows the header before the first percentage, which overwrites in place after it.
  ConsoleFlush();
}

// The percentage counts up in place: the old text is taken back with
// backspaces and the new one written after them.
void UpdateProgress(Progress& progress, uint32_t done, uint32_t total) {
  // One backspace is written for each character shown before: "12 %" is taken back with four.
  std::string update(progress.shown.size(), '\b');
  // The first update, with nothing done, shows "0 %" without asking ProgressText.
  progress.shown = done == 0 ? "0 %" : ProgressText(done, total);
  update += progress.shown;
  ConsoleWrite(update);
  const auto now = std::chrono::steady_clock::now();
  // ProgressFlushDue weighs whether output is a terminal and the time since the last flush. The
  // timestamp moves only when a flush happens.
  if (ProgressFlushDue(StdoutIsTerminal(), done, total, now - progress.flushed)) {
    ConsoleFlush();
    progress.flushed = now;
  }
}

// Sections that are not there fall back to defaults without a word on the
// console; say so here, or every cell comes out in the wrong face.
void ReportMissingSections(const std::string& settings_file, const Settings& settings,
                           const std::string& style_section, const std::string& rect_section) {
  const std::string defaults = "; font style \"" + style_section + "\" and copy rectangle \"" +
                               rect_section + "\" take their defaults";
  // A file that is missing, unreadable or too large gets one line and a return, since every
  // section then takes its defaults. Per-section checks run only when the file was read.
  switch (settings.source) {
    case SettingsSource::Read: break;
    case SettingsSource::Missing:
      Diagnose("no settings file at " + settings_file + defaults);
      return;
    case SettingsSource::Unreadable:
      Diagnose("cannot read the settings file " + settings_file + " (" +
               DescribeFailure(settings.read) + ")" + defaults);
      return;
    case SettingsSource::TooLarge:
      Diagnose("the settings file " + settings_file + " is larger than " +
               std::to_string(kMaxProfileFileSize >> 20) + " MiB and is not read" + defaults);
      return;
  }
  if (!HasSection(settings, style_section)) {
    Diagnose("no section [" + style_section + "] in " + settings_file +
             "; the default font style is used (Tahoma, Charset=1)");
  }
  if (!HasSection(settings, rect_section)) {
    Diagnose("no section [" + rect_section + "] in " + settings_file +
             "; the default copy rectangle is used (48 x 48, whole canvas)");
  }
}

// The family, and its file where the system says which (GDI does not).
std::string Face(const FontInfo& font) {
  // For example, family "Sans" with file "s.ttf" gives "Sans (s.ttf)".
  return font.file.empty() ? font.family : font.family + " (" + font.file + ")";
}

// "U+4E2D 中" for each code point.
std::string Characters(const std::vector<uint32_t>& code_points) {
  std::string text;
  for (uint32_t cp : code_points) {
    char number[16];
    // At least four hex digits: 0x41 gives "U+0041 A", and larger code points take more digits.
    snprintf(number, sizeof number, "U+%04X ", static_cast<unsigned>(cp));
    if (!text.empty()) text += ", ";
    text += number;
    AppendUtf8(text, cp);
  }
  return text;
}

// A face other than the one named, why, and what to do about it; a script no
// installed face covers.
void ReportFace(const FontInfo& font, const std::string& style_section) {
  // Reported only when the face came from no file and the named face was not the one used. The two
  // messages tell a named face that is installed but lacks the script from one that is not
  // installed at all.
  if (!font.from_file && !font.named_face_used) {
    const std::string named = "\"" + font.requested_name + "\"";
    Diagnose(font.named_face_installed
                 ? named + " does not cover " + font.script + " text; using " + Face(font)
                 : named + " is not installed; using " + Face(font));
    const std::string advice = StandInAdvice(font, style_section);
    if (!advice.empty()) Diagnose(advice);
  }
  // This line is independent of the one above: it is written whenever a package for the script is
  // known.
  if (!font.script_package.empty()) {
    Diagnose("no " + font.script + " face is installed" +
             (font.script_covered ? " (only faces of another script cover it)" : "") +
             "; apt-get install " + font.script_package + " brings one");
  }
}

// "1 character was" or "3 characters were".
std::string CountedPhrase(int64_t n, const char* one, const char* many) {
  // Only exactly 1 takes the singular, so 0 reads "0 characters were".
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void ReportRun(const FontRunStats& stats) {
  if (stats.fallback_characters > 0) {
    std::string faces;
    // The families are joined with ", " in the order the stats list them.
    for (const std::string& family : stats.fallback_families)
      faces += (faces.empty() ? "" : ", ") + family;
    Diagnose(CountedPhrase(stats.fallback_characters, "character was", "characters were") +
             " drawn with other faces (" + faces +
             "), the first: " + Characters(stats.first_fallback));
  }
  if (stats.missing_characters > 0) {
    Diagnose(CountedPhrase(stats.missing_characters,
                           "character has no glyph in any installed face and shows as a box",
                           "characters have no glyph in any installed face and show as boxes") +
             ", the first: " + Characters(stats.first_missing));
  }
}

std::string Pixels(int32_t n) { return std::to_string(n); }

}  // namespace

// The default is the core count, raised to at least 1, and an unset or empty setting keeps it
// without refusal. A non-digit, or digits that grow past kMaxDrawThreads, zero the count, and a
// zero count, "0" included, is refused. The limit is checked before each digit is added, so the
// result may end above it; the min with the default then bounds it. With 8 cores, "3" gives 3 and
// "16" gives 8.
ThreadChoice DrawThreads(const char* setting, unsigned cores) {
  ThreadChoice choice;
  choice.threads = std::max(cores, 1u);
  if (setting == nullptr || *setting == '\0') return choice;
  uint64_t n = 0;
  for (const char* c = setting; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' || n > kMaxDrawThreads) {
      n = 0;
      break;
    }
    n = n * 10 + static_cast<uint64_t>(*c - '0');
  }
  if (n == 0) {
    choice.setting_refused = true;
    return choice;
  }
  choice.threads = static_cast<unsigned>(std::min<uint64_t>(n, choice.threads));
  return choice;
}

std::string StandInAdvice(const FontInfo& font, const std::string& style_section) {
  // Nothing is advised when the face came from a file or the named face was used.
  if (font.from_file || font.named_face_used) return "";
  // A stand-in the table lists is made for the script and may simply be named;
  // so may the system's own choice for Latin text, the one script with nothing
  // to install.
  const bool latin = font.install_package.empty() && font.install_feature.empty();
  // A face may be kept by naming it when the table found a face for the script, or when there is
  // nothing to install.
  const bool keep = font.script_face_found || latin;
  const std::string named = "\"" + font.requested_name + "\"";
  std::string get;
  // Advice on what to install is given only when the named face is not installed.
  if (!font.named_face_installed) {
    const std::string add_feature = "add the optional feature \"" + font.install_feature +
                                    "\" (Settings > Apps > Optional features > Add a feature)";
    if (!font.install_feature.empty() && font.install_brings_named) {
      get = "to draw with " + named + ", " + add_feature;
    } else if (!font.install_feature.empty() && !keep) {
      get = add_feature + " for " + font.script + " faces";
    } else if (!font.install_package.empty() && keep) {
      // Without a face of the script, the line about the script says the package.
      if (font.install_brings_named) {
        get = "to draw with " + named + ", apt-get install " + font.install_package;
      } else if (!SameFamilyName(font.install_family, font.family)) {
        get = "apt-get install " + font.install_package + " brings " + font.install_family +
              ", another " + font.script + " face";
      }
    }
  }
  // When the current face is not worth keeping, only the install advice is returned, and that may
  // be empty.
  if (!keep) return get;
  const std::string keep_text =
      "to keep the face used now, set name=" + font.family + " in [" + style_section + "]";
  return get.empty() ? keep_text : keep_text + "; " + get;
}

std::vector<std::string> FitReport(const CopyRect& rect, const std::string& rect_section,
                                   const FitResult& fit) {
  // With no ink found, the single line says the offset is left as the section gives it.
  if (fit.outcome == FitOutcome::NoInk) {
    return {"Fit found no ink in the range; [" + rect_section +
            "] keeps sx=" + Pixels(rect.text_x) + " sy=" + Pixels(rect.text_y)};
  }
  std::vector<std::string> lines;
  // The rectangle reported is the one FitSize produced, when it sized one, otherwise the
  // section's.
  const CopyRect& taken = fit.sized ? fit.rect : rect;
  // The ink that placed the table leaves the lent glyphs out, unless the face
  // has none of the range.
  const std::string left_out =
      fit.own > 0 && fit.lent > 0
          ? " (leaving out " + CountedPhrase(fit.lent, "glyph", "glyphs") + " of other faces)"
          : "";
  lines.push_back("Fit chose sx=" + Pixels(fit.text_x) + " sy=" + Pixels(fit.text_y) + " for [" +
                  rect_section + "]: the ink of the range is " + Pixels(fit.ink_width) + " x " +
                  Pixels(fit.ink_height) + " pixels" + left_out + " in the " + Pixels(taken.width) +
                  " x " + Pixels(taken.height) + " rectangle taken, margins left " +
                  Pixels(fit.gap_left) + ", right " + Pixels(fit.gap_right) + ", top " +
                  Pixels(fit.gap_top) + ", bottom " + Pixels(fit.gap_bottom));
  if (fit.sized) {
    // The canvas counts as grown when either of its sides differs from the section's.
    const bool grown =
        taken.canvas_width != rect.canvas_width || taken.canvas_height != rect.canvas_height;
    lines.push_back("FitSize=1 sized the rectangle taken of [" + rect_section +
                    "] to SR=" + Pixels(taken.width) + " SB=" + Pixels(taken.height) +
                    (grown ? " and its canvas to sw=" + Pixels(taken.canvas_width) +
                                 " sh=" + Pixels(taken.canvas_height)
                           : ""));
  }
  // Wide arithmetic: a margin near the largest number and a gap below zero
  // would overflow 32 bits.
  const int64_t m = rect.fit_margin;
  const int32_t gaps[] = {fit.gap_left, fit.gap_right, fit.gap_top, fit.gap_bottom};
  int64_t cut[4];
  bool short_of_margin = false;
  for (int i = 0; i < 4; ++i) {
    // Each cut is the margin minus that side's gap, never below 0. With margin 4 and gaps 6, 2, -3
    // and 4, the cuts are 0, 2, 7 and 0.
    cut[i] = std::max<int64_t>(m - gaps[i], 0);
    short_of_margin = short_of_margin || cut[i] > 0;
  }
  if (short_of_margin) {
    const std::string margin = std::to_string(m);
    // A margin of 0 or less is left out of the sentence.
    const std::string margin_text = m > 0 ? " with FitMargin=" + margin : "";
    lines.push_back(
        "the ink" + margin_text + " is larger than the rectangle taken of [" + rect_section +
        "]; " + (fit.centred ? "centred anyway" : "placed to cut the fewest glyphs") +
        ", it is cut left " + std::to_string(cut[0]) + ", right " + std::to_string(cut[1]) +
        ", top " + std::to_string(cut[2]) + ", bottom " + std::to_string(cut[3]) + " pixels" +
        (m > 0 ? " (ink is lost where a cut exceeds " + margin + ")" : ""));
  }
  // What -c will mark as cut, counted here before a cell is drawn.
  const uint32_t cut_cells = fit.own_cut + fit.lent_cut;
  // The line is written only when some cell is cut, counting glyphs of the style's face and lent
  // ones together.
  if (cut_cells > 0) {
    lines.push_back("this offset still cuts the ink of " +
                    CountedPhrase(cut_cells, "cell", "cells") + ": " + std::to_string(fit.own_cut) +
                    " drawn with the style's face, " + std::to_string(fit.lent_cut) +
                    " with other faces or as boxes");
  }
  return lines;
}

namespace {

// A shipped table read in a code page other than its own: each of its codes
// draws another character or two single-byte ones. Names the style to use, a
// section of the settings file with the table's Charset where there is one.
void ReportTableCodePage(const FontTableCommand& command, const ShippedCodeTable& table,
                         int font_code_page) {
  const FontStyle& style = command.request.style;
  std::string name = command.code_table_name;
  // When the name given differs from the shipped file's name, both are shown.
  if (name != table.file) name += " (the shipped " + std::string(table.file) + ")";
  std::string advice = "draw it with a style of Charset=" + std::to_string(table.charset);
  for (const auto& [section, charset] : command.charset_styles) {
    // Only the low byte of a section's Charset is compared, so 390 compares as 134. Only the first
    // matching section is named.
    if ((charset & 0xFF) == table.charset) {
      advice += ", such as [" + section + "]";
      break;
    }
  }
  Diagnose(name + " holds the " + table.characters + " codes of code page " +
           std::to_string(table.code_page) + ", but [" + style.section +
           "] reads them in code page " + std::to_string(font_code_page) + " (Charset=" +
           std::to_string(style.charset) + "), so they draw as other characters; " + advice);
}

void ReportStart(const FontTableCommand& command, const FontTableStart& start) {
  const FontTableRequest& request = command.request;
  const std::string& rect_section = command.rect_section;
  const FontInfo& font = *start.font;
  ReportFace(font, request.style.section);
  // A shipped table's code-page mismatch takes precedence; the double-byte warning is given only
  // when there is none.
  if (start.shipped != nullptr && start.shipped->code_page != font.code_page) {
    ReportTableCodePage(command, *start.shipped, font.code_page);
  } else if (start.double_byte_codes && !IsDoubleByteCodePage(font.code_page)) {
    Diagnose("character set " + std::to_string(request.style.charset) + " reads code page " +
             std::to_string(font.code_page) +
             ", which has no double-byte characters, but the code table does: set Charset= in [" +
             request.style.section +
             "] (134 GB2312, 136 Big5, 128 Shift-JIS, 129 Korean) or "
             "TALVOFONT_ACP");
  }
  if (start.fit) {
    for (const std::string& line : FitReport(request.copy_rect, rect_section, *start.fit))
      Diagnose(line);
  }
  if (start.canvas_oversized) {
    const CopyRect& rect = *start.copy_rect;  // as FitSize may have grown it
    Diagnose("the glyph canvas of [" + rect_section + "] is " + std::to_string(rect.canvas_width) +
             " x " + std::to_string(rect.canvas_height) +
             " pixels (sw=, sh=), far beyond any glyph (" +
             std::to_string(kLargestUsefulCanvasSide) +
             " a side would be plenty); each code will be slow to draw");
  }
  // An empty range is reported ahead of a zero cell size, so only one of the two lines appears.
  if (start.first > start.last) {
    Diagnose("StartID " + std::to_string(start.first) + " comes after EndID " +
             std::to_string(static_cast<uint16_t>(request.end_id)) + ": no code is drawn");
  } else if (request.cell_size == 0) {
    Diagnose("FontHeight " + std::to_string(command.cell_size_given) +
             " gives cells of 0 pixels (only its low 8 bits count): no code is drawn");
  }
  // The line needs a non-empty range. The size it suggests is never smaller than the current sheet
  // on either side.
  if (start.cells_outside > 0 && start.first <= start.last) {
    Diagnose(std::to_string(start.cells_outside) + " of " +
             std::to_string(start.last - start.first + 1) +
             " codes have cells that do not lie "
             "wholly inside the " +
             std::to_string(start.sheet_width) + " x " + std::to_string(start.sheet_height) +
             " sheet; what falls outside is not drawn; a sheet of " +
             std::to_string(std::max(start.needed_width, start.sheet_width)) + " x " +
             std::to_string(std::max(start.needed_height, start.sheet_height)) +
             " pixels holds them all");
  }
}

// Only exactly 1 takes the singular.
std::string CellCount(uint32_t n) { return std::to_string(n) + (n == 1 ? " cell" : " cells"); }

}  // namespace

// Reads argument 2 as the code table name, 3 as the sheet file, 4 and 5 as StartID and EndID, 6
// and 7 as the style and rectangle sections, and 8 as FontHeight. The missing-section report is
// written here, before any drawing starts.
FontTableCommand ReadFontTableCommand(const Arguments& args, const ToolPaths& paths,
                                      const Settings& settings) {
  FontTableCommand command;
  FontTableRequest& request = command.request;
  request.start_id = ParseArgument(args, 4, "StartID");
  request.end_id = ParseArgument(args, 5, "EndID");
  // The cell size is the low 8 bits of FontHeight.
  command.cell_size_given = ParseArgument(args, 8, "FontHeight");
  // For example, FontHeight 300 gives cells of 44 pixels. The full value is kept for the message
  // about a zero size.
  request.cell_size = static_cast<uint8_t>(command.cell_size_given);
  command.style_section = Argument(args, 6);
  command.rect_section = Argument(args, 7);
  request.style = ReadFontStyle(settings, command.style_section, paths.code_pages);
  // The font file named in the settings is resolved against the tool's paths.
  request.style.font_file = ResolveSettingsPath(paths, request.style.font_file);
  request.copy_rect = ReadCopyRect(settings, command.rect_section);
  request.copy_rect_section = command.rect_section;
  request.sheet_file = Argument(args, 3);
  request.keep_folder = paths.saves_folder;
  command.code_table_name = Argument(args, 2);
  request.code_table_file = CodeTablePath(paths.exe_folder, command.code_table_name);
  ReportMissingSections(paths.settings_file, settings, command.style_section, command.rect_section);
  // Only sections whose Charset text is non-empty are listed, for ReportTableCodePage to suggest.
  for (const std::string& section : SectionNames(settings)) {
    if (!ReadText(settings, section, "Charset", "").empty())
      command.charset_styles.emplace_back(section, ReadInt(settings, section, "Charset", 1));
  }
  command.watch.rect = request.copy_rect;
  // Scripts that run several commands side by side may ask for fewer threads.
  const char* threads_setting = std::getenv("TALVOFONT_THREADS");
  const ThreadChoice threads =
      DrawThreads(threads_setting, GlyphDrawingCores(std::thread::hardware_concurrency()));
  // A refused setting is named along with the thread count actually used.
  if (threads.setting_refused) {
    Diagnose("TALVOFONT_THREADS=" + std::string(threads_setting) +
             " is no whole number of threads from 1; " + std::to_string(threads.threads) +
             (threads.threads == 1 ? " draws" : " draw"));
  }
  request.threads = threads.threads;
  return command;
}

FontTableStatus ConsoleStatus(FontTableCommand& command) {
  FontTableStatus status;
  // At drawing's start the watch is started first, then the header lines are written, then the
  // diagnostics about the start follow them.
  status.drawing_begins = [&command](const FontTableStart& start) {
    StartWatch(command.watch, start);
    WriteFontLines(command.request);
    ReportStart(command, start);
  };
  status.codes_drawn = [&command](uint32_t done, uint32_t total) {
    UpdateProgress(command.progress, done, total);
  };
  status.cell_drawn = [&command](const CellFacts& cell) { WatchCell(command.watch, cell); };
  // The empty console line ends the line the percentage counted up on, before the run's own
  // diagnostics.
  status.drawing_ends = [](const FontRunStats& stats) {
    ConsoleLine("");
    ReportRun(stats);
  };
  return status;
}

std::string TallyText(const CellTally& tally) {
  // Every cell outside the sheet is doubtful, so the rest are those drawn.
  const uint32_t doubtful_drawn = tally.doubtful - std::min(tally.doubtful, tally.outside);
  std::string text = CellCount(tally.drawn) + " drawn, " +
                     std::to_string(tally.drawn - std::min(tally.drawn, doubtful_drawn)) +
                     " as they should be";
  if (tally.fallback > 0) text += ", " + std::to_string(tally.fallback) + " from other faces";
  if (tally.missing > 0) text += ", " + std::to_string(tally.missing) + " with no glyph (a box)";
  if (tally.cut > 0) {
    text += ", " + std::to_string(tally.cut) + " cut (";
    // The sides are listed top, bottom, left, right, and a side that cuts no cell is skipped.
    const struct {
      uint32_t count;
      const char* side;
    } sides[] = {{tally.cut_top, "top"},
                 {tally.cut_bottom, "bottom"},
                 {tally.cut_left, "left"},
                 {tally.cut_right, "right"}};
    std::string listed;
    for (const auto& s : sides) {
      if (s.count > 0)
        listed +=
            (listed.empty() ? "" : ", ") + std::string(s.side) + " " + std::to_string(s.count);
    }
    text += listed + ")";
  }
  if (tally.not_one_character > 0) {
    text += ", " + std::to_string(tally.not_one_character) +
            " not one character in the font's code page";
  }
  if (tally.outside > 0) {
    text += ", " + CellCount(tally.outside) + " outside the sheet";
    // The cells counted as outside but not off the sheet lie outside only in part.
    if (tally.off_sheet < tally.outside) {
      text += " (" + std::to_string(tally.outside - tally.off_sheet) + " of them in part)";
    }
  }
  if (tally.blank > 0) text += ", " + CellCount(tally.blank) + " blank (BlankWord)";
  return text;
}

// One sentence for each outcome: "Cannot Find File." and "Invalid Parameter."
// for the checks, "Parameter error." for what failed after them (written
// where the output stands, as the branch handler writes it for a thrown
// error), and the reason on standard error.
void ReportFontTableOutcome(const FontTableCommand& command, const FontTableResult& result) {
  const FontTableRequest& request = command.request;
  // Saved and Drawn write nothing here, and SavedInPlace adds only its explanation on standard
  // error.
  switch (result.outcome) {
    case FontTableOutcome::Saved: return;
    case FontTableOutcome::SavedInPlace: DiagnoseSavedInPlace(result.file); return;
    case FontTableOutcome::Drawn: return;
    case FontTableOutcome::MissingCodeTable:
      ConsoleLine("Cannot Find File.");
      Diagnose("no code table at " + result.file);
      return;
    case FontTableOutcome::MissingSheet:
      ConsoleLine("Cannot Find File.");
      Diagnose("no font sheet at " + result.file);
      return;
    case FontTableOutcome::StartPastTable:
      ConsoleLine("Invalid Parameter.");
      Diagnose("StartID " + std::to_string(result.start_id) + " lies past the last code of " +
               command.code_table_name);
      return;
    case FontTableOutcome::CodeTableUnreadable:
      // The line a table that reads as empty always gave: too short for StartID.
      ConsoleLine("Invalid Parameter.");
      Diagnose("cannot read the code table " + result.file + ": " + result.reason);
      return;
    case FontTableOutcome::SheetLocked:
      ConsoleLine("Parameter error.");
      Diagnose("cannot open the font sheet for update: " + result.reason);
      return;
    case FontTableOutcome::SheetUnreadable:
      ConsoleLine("Parameter error.");
      Diagnose("cannot load the font sheet: " + result.reason);
      return;
    case FontTableOutcome::FontUnavailable:
      ConsoleLine("Parameter error.");
      Diagnose("cannot open the font of [" + request.style.section + "]: " + result.reason);
      return;
    case FontTableOutcome::DrawingFailed:
      ConsoleLine("Parameter error.");
      Diagnose("cannot draw the glyphs into " + result.file + ": " + result.reason);
      return;
    case FontTableOutcome::SaveFailed:
      ConsoleLine("Parameter error.");
      Diagnose(result.sheet_changed
                   ? "cannot save the font sheet: " + result.reason
                   : "cannot save the font sheet, which is left as it was: " + result.reason);
      return;
  }
}

}  // namespace talvo
