#include <cstdio>

#include "base/errors.h"
#include "cli/branch_make.h"
#include "cli/diagnostics.h"
#include "cli/progress_text.h"
#include "cli/status_marker.h"
#include "fontsheet/create_font_table.h"
#include "os/console.h"
#include "settings/copy_rect.h"
#include "settings/font_style.h"
#include "settings/parse_integer.h"
#include "text/code_page.h"

namespace talvo {

namespace {

std::string FiveDigits(uint16_t value) {
  char text[8];
  snprintf(text, sizeof text, "%05u", static_cast<unsigned>(value));
  return text;
}

void WriteFontLines(const FontTableRequest& request) {
  const FontStyle& style = request.style;
  ConsoleLine("Creating Font: [" + style.face_name + "] [" + (style.bold ? "Bold" : "Normal") +
              "] [" + CharsetName(style.charset) + "]");
  ConsoleWrite("         From " + FiveDigits(static_cast<uint16_t>(request.start_id)) + " To " +
               FiveDigits(static_cast<uint16_t>(request.end_id)) + " :  ");
  ConsoleFlush();
}

// The percentage counts up in place: the old text is taken back with
// backspaces and the new one written in the same flushed write, the same
// bytes as two writes at half the system calls.
void UpdateProgress(std::string& shown, uint32_t done, uint32_t total) {
  std::string update(shown.size(), '\b');
  shown = done == 0 ? "0 %" : ProgressText(done, total);
  update += shown;
  ConsoleWrite(update);
  ConsoleFlush();
}

}  // namespace

// No waiting text and no marker: the font line and the percentage show the work.
void MakeFontBranch(const Arguments& args, const Settings& settings) {
  RunBranchWithHandler([&] {
    FontTableRequest request;
    request.start_id = ParseInteger(Argument(args, 4));
    request.end_id = ParseInteger(Argument(args, 5));
    request.font_height = ParseInteger(Argument(args, 8));
    request.style = ReadFontStyle(settings, Argument(args, 6));
    request.copy_rect = ReadCopyRect(settings, Argument(args, 7));
    request.font_file = Argument(args, 3);
    request.word_code_file = Argument(args, 2);
    std::string progress;
    FontTableStatus status;
    status.drawing_begins = [&](const FontInfo&) { WriteFontLines(request); };
    status.codes_drawn = [&](uint32_t done, uint32_t total) { UpdateProgress(progress, done, total); };
    status.drawing_ends = [] { ConsoleLine(""); };
    try {
      switch (CreateFontTable(request, status)) {
        case FontTableOutcome::MissingFile: ConsoleLine("Cannot Find File."); break;
        case FontTableOutcome::StartPastTable: ConsoleLine("Invalid Parameter."); break;
        case FontTableOutcome::Saved: break;
      }
    } catch (const Error& e) {
      Diagnose(std::string("-m failed: ") + e.what());
      throw;
    }
  });
}

}  // namespace talvo
