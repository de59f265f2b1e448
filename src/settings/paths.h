// The paths of a run: the executable's folder, the settings file beside it,
// and the game's media folder named by the settings file. The command line
// builds them once at start and hands down full paths.
#pragma once

#include <string>

#include "settings/settings_file.h"

namespace talvo {

struct ToolPaths {
  std::string exe_folder;     // ends in a folder separator
  std::string settings_file;  // exe_folder + "TalvoFont.ini"
  std::string media_folder;   // from Path/Default, ending in a separator; empty when none
};

// The folder part of an executable path, ending in a folder separator (the
// separator alone when the path has no folder part); never fails.
std::string FolderOfExecutable(const std::string& exe_path);
// The media folder for an install folder: empty stays empty, else one folder
// separator and "media" with a separator after it; never fails.
std::string MediaFolderFor(const std::string& install_folder);
// The media folder that Path/Default of the settings names; never fails.
std::string MediaFolderOf(const Settings& settings);

// The executable's folder and settings file for exe_path, no media folder
// yet; never fails.
ToolPaths PathsOfExecutable(const std::string& exe_path);

}  // namespace talvo
