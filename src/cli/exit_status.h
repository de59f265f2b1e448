// Exit codes for scripts, and the code of every outcome: the one place that
// decides them. The console protocol ends every command with 0 (and an error
// -p cannot handle with 1); a script that sets TALVOFONT_EXIT_CODES=1 gets a
// code that tells a failed or refused command instead (README's table):
//   0  done
//   1  an error no command handles, and one -p cannot handle: the report on
//      standard error (whether or not these codes are wanted)
//   2  bad arguments (a number that is none, an unknown option, none at all, a
//      -m/-c range that starts past the code table; -m: a range none of whose
//      cells lies on the sheet; -c: an empty range or cells of no pixels, a
//      Prefix whose files would be one it reads; -t: no text given, cells of
//      no pixels, a Prefix whose files would be one it reads)
//   3  an input is missing or cannot be read (code table, sheet, resource
//      file, frame, font, an image of the wrong size for the frame; -t: a
//      text file or folder, a file that is no text, a folder of none)
//   4  writing failed (a save, a patch, a file another run holds)
//   5  the job was done but its result is not all right: -c found doubtful
//      cells (its files are written); -m saved a sheet that cannot hold every
//      cell of the range; -t found characters the game cannot show
#pragma once

#include "base/errors.h"

#include "settings/import_install_path.h"

#include "fontsheet/check_font_table.h"
#include "fontsheet/check_translation.h"
#include "fontsheet/create_font_table.h"
#include "resfile/read_font_from_res.h"
#include "resfile/write_font_to_res.h"
#include "zoom/zoom_image.h"

namespace talvo {

enum class ExitStatus {
  Done = 0,
  Unhandled = 1,  // the uncaught-error report was written
  BadArguments = 2,
  InputMissing = 3,
  WriteFailed = 4,
  DoubtfulCells = 5,  // also -m: cells of the range outside the saved sheet
};

// What is wrong with a command line, found before its command runs.
enum class CommandLineFault {
  NoArguments,    // no option at all
  UnknownOption,  // argument 1 names no command
  NotANumber,     // a numeric argument that is none (-z, which handles its own)
};

// 2 for every fault of the command line.
ExitStatus ExitStatusOf(CommandLineFault fault);

// -p: 0 when Default was written (the folder, or emptied for a value that
// names none); 1, after the uncaught-error report, for a registry value that
// is no text and for a settings file that was not written.
ExitStatus ExitStatusOf(InstallPathOutcome outcome);

// The process's exit code for a run that ended with status: Unhandled is 1
// always; the rest their own numbers when codes_wanted, else 0.
int ProcessExitCode(ExitStatus status, bool codes_wanted);

// A thrown error that ends a branch with "Parameter error.": 2 for a number
// that is none, 4 for a file that cannot be created or written, 3 for the rest.
ExitStatus ExitStatusOf(ErrorKind kind);

// -r: 0 saved, 4 when the save failed as a write, 3 for the rest.
ExitStatus ExitStatusOf(const ReadFontFromResResult& result);

// -w: 3 when the resource file, the frame or the image is wrong, 4 when
// writing failed or could not start.
ExitStatus ExitStatusOf(FrameImportOutcome outcome);

// -z: 2 for a negative size, 3 for an input missing or unreadable, 4 for the
// rest of the failures.
ExitStatus ExitStatusOf(ZoomOutcome outcome);

// The draw of -m and -c: 2 for a start past the code table, 3 for an input
// missing or unreadable, 4 for a drawing or save that failed.
ExitStatus ExitStatusOf(FontTableOutcome outcome);

// -m: the draw's code; then, of cells outside the sheet (tally, as the console
// counted them), 2 when none was drawn and all lie off the sheet, else 5.
ExitStatus ExitStatusOf(const FontTableResult& result, const CellTally& tally);

// -c: the draw's code, 2 for outputs that would overwrite an input, 4 for a
// report or proof not written; a checked range that is empty or has cells of
// no pixels is 2, one with doubtful cells 5.
ExitStatus ExitStatusOf(const FontCheckResult& result, const FontTableRequest& request);

// -t: 2 for outputs that would overwrite an input, 3 for an input missing,
// unreadable or no text, 4 for a report or
// picture not written; a checked text with a character the game cannot show
// is 5 (a single-byte code alone is not).
ExitStatus ExitStatusOf(const TranslationResult& result);

// Whether the environment asks for these codes (TALVOFONT_EXIT_CODES=1);
// never fails.
bool ExitCodesWanted();

}  // namespace talvo
