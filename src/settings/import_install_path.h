// -p: copies the game's install folder from the registry into the settings file.
#pragma once

#include <string>

namespace talvo {

// Writes Path/Default: the registry's install folder when it names an existing
// folder, else the empty text. Throws RegistryError for a value that is not
// text (nothing written) and IniFileError when the settings file cannot be written.
void ImportInstallPath(const std::string& game_key);

}  // namespace talvo
