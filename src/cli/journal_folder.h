// The folders of a run that the user's environment names: where -r and -w
// keep the journal of a resource file whose own folder cannot hold it, and the
// Wine prefix of the game. Taken from the environment here, once at start, so
// that no lower layer reads it.
#pragma once

#include <string>

namespace talvo {

// $XDG_STATE_HOME/talvofont/journals (when that is an absolute path), else
// $HOME/.local/state/talvofont/journals on Linux;
// %LOCALAPPDATA%\TalvoFont\journals on Windows. Empty when the environment
// names no such folder. The folder is not created here.
std::string UserJournalFolder();

// On Linux $WINEPREFIX when set and not empty, else $HOME/.wine when HOME is
// set and not empty, else empty; on Windows empty (the registry is the
// system's own). Never fails.
std::string UserWinePrefix();

}  // namespace talvo
