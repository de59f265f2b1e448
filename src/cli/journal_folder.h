// Where -r and -w keep the journal of a resource file whose own folder
// cannot hold it: a folder of the user's own state, taken from the
// environment here so that no lower layer reads it.
#pragma once

#include <string>

namespace talvo {

// $XDG_STATE_HOME/talvofont/journals (when that is an absolute path), else
// $HOME/.local/state/talvofont/journals on Linux;
// %LOCALAPPDATA%\TalvoFont\journals on Windows. Empty when the environment
// names no such folder. The folder is not created here.
std::string UserJournalFolder();

}  // namespace talvo
