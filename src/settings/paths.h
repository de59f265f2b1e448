// The process-wide paths: the executable's folder, the settings file beside
// it, and the game's media folder from the settings file.
#pragma once

#include <string>

namespace talvo {

// The folder part of an executable path, ending in "/" ("/" alone for the root).
std::string FolderOfExecutable(const std::string& exe_path);
// The media folder for an install folder: empty stays empty, else one "/" and "media/".
std::string MediaFolderFor(const std::string& install_folder);

// Fixed once at start-up by InitPaths; read by everyone afterwards.
const std::string& ExeFolder();
const std::string& SettingsFile();
const std::string& MediaFolder();

// Derives ExeFolder and SettingsFile from the running executable and loads
// MediaFolder from the settings file (empty on any failure).
void InitPaths();
// For tests and tools that run the operations without start-up.
void SetPathsForTesting(const std::string& exe_folder, const std::string& media_folder);

// Reads Path/Default and derives the media folder; never throws.
std::string LoadMediaFolder();

}  // namespace talvo
