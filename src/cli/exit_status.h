// Exit codes for scripts. The console protocol ends every command with 0 (and
// an error -p cannot handle with 1); a script that sets TALVOFONT_EXIT_CODES=1
// gets a code that tells a failed or refused command instead:
//   0  done
//   2  bad arguments (a number that is none, an unknown option, a range that
//      starts past the code table, none at all; -m: a range none of whose
//      cells lies on the sheet; -c: an empty range or cells of no pixels)
//   3  an input is missing or cannot be read (code table, sheet, resource
//      file, frame, font, an image of the wrong size for the frame)
//   4  writing failed (a save, a patch, a file another run holds)
//   5  the job was done but its result is not all right: -c found doubtful
//      cells (its files are written); -m saved a sheet that cannot hold every
//      cell of the range
#pragma once

namespace talvo {

enum class ExitStatus {
  Done = 0,
  BadArguments = 2,
  InputMissing = 3,
  WriteFailed = 4,
  DoubtfulCells = 5,  // also -m: cells of the range outside the saved sheet
};

// Whether the environment asks for these codes (TALVOFONT_EXIT_CODES=1);
// never fails.
bool ExitCodesWanted();

}  // namespace talvo
