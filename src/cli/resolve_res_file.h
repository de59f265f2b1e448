// Where the paths a command names point: a ResFile argument in the media
// folder, a font file of the settings beside the settings file.
#pragma once

#include <string>

#include "settings/paths.h"

namespace talvo {

// Unchanged when name is absolute by the system's rules (IsAbsolutePath);
// otherwise paths.media_folder + name. Never fails.
std::string ResolveResFile(const ToolPaths& paths, const std::string& name);

// A path written in the settings file (file=): unchanged when empty or
// absolute; otherwise taken from the settings file's folder. Never fails.
std::string ResolveSettingsPath(const ToolPaths& paths, const std::string& name);

// Where a name that could not be found was looked for, when the settings left
// it to the current folder (a relative name and an empty Default in [Path]);
// empty otherwise. Never fails.
std::string ResFileSearchNote(const ToolPaths& paths, const std::string& name);

}  // namespace talvo
