// Where a save written over its file in place keeps the file's old bytes
// until the new ones are on the disk, and what the next run does with what
// an interrupted save left there.
#pragma once

#include <string>

namespace talvo {

// The folder "saves" beside a journal folder (see journal_folder.h); empty
// when journal_folder is. Not created here; never fails.
std::string SavesFolderBeside(const std::string& journal_folder);

// Puts back the old bytes of every file that an earlier run was killed while
// writing over in place, kept in saves_folder, and says on standard error
// what it did and what it could not do. Never fails.
void RestoreInterruptedSaves(const std::string& saves_folder);

}  // namespace talvo
