// Where a save written over its file in place keeps the file's old bytes
// until the new ones are on the disk, and what the next run does with what
// an interrupted save left there.
#pragma once

#include <string>

namespace talvo {

// The folder "saves" beside the journal folder of the user's state (see
// journal_folder.h); empty when the environment names no such folder. Not
// created here.
std::string UserSavesFolder();

// Puts back the old bytes of every file that an earlier run was killed while
// writing over in place, and says on standard error what it did and what it
// could not do. Never fails.
void RestoreInterruptedSaves();

}  // namespace talvo
