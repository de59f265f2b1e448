// The paths of a run: the executable's folder, the settings file beside it,
// the game's media folder named by the settings file, and the folders the
// user's environment names. The command line builds them once at start and
// hands down full paths and the run's code pages, so that no lower layer
// reads the environment.
#pragma once

#include <string>

#include "settings/settings_file.h"

namespace talvo {

struct ToolPaths {
  std::string exe_folder;     // ends in a folder separator
  std::string settings_file;  // exe_folder + "TalvoFont.ini"
  std::string media_folder;   // from Path/Default, ending in a separator; empty when none
  // Where -r and -w keep the journal of a resource file whose own folder
  // cannot hold it, and where a save written over its file in place keeps the
  // old bytes; empty when the environment names no such folder.
  std::string journal_folder;
  std::string saves_folder;
  // The Wine prefix whose registry and drives -p reads (Linux); empty when
  // none is named, and always on Windows.
  std::string wine_prefix;
  // The ANSI and OEM code pages of the run (TALVOFONT_ACP, the locale).
  SystemCodePages code_pages;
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
