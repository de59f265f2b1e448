// The process-wide paths: the executable's folder, the settings file beside
// it, and the game's media folder from the settings file.
#pragma once

#include <string>

#include "settings/settings_file.h"

namespace talvo {

// The folder part of an executable path, ending in a folder separator (the
// separator alone when the path has no folder part); never fails.
std::string FolderOfExecutable(const std::string& exe_path);
// The media folder for an install folder: empty stays empty, else one folder
// separator and "media" with a separator after it; never fails.
std::string MediaFolderFor(const std::string& install_folder);

// Fixed once at start-up by InitPaths; read by everyone afterwards.
const std::string& ExeFolder();
const std::string& SettingsFile();
const std::string& MediaFolder();

// Derives ExeFolder and SettingsFile from the running executable; never fails.
void InitPaths();
// Fixes MediaFolder from the settings read at start-up; never fails.
void InitMediaFolder(const Settings& settings);
// For tests and tools that run the operations without start-up.
void SetPathsForTesting(const std::string& exe_folder, const std::string& media_folder);

// The media folder that Path/Default of the settings names; never throws.
std::string MediaFolderOf(const Settings& settings);

}  // namespace talvo
