// The system's rules for path texts: which bytes separate folders and which
// names are absolute. Paths are bytes: as the system gives them on Linux,
// UTF-8 on Windows.
#pragma once

#include <cstddef>
#include <string>

namespace talvo {

// The separator this system writes when it joins folder names; never fails.
char FolderSeparator();

// True for every byte that ends a folder name ('/' here; '\' and '/' on
// Windows); never fails.
bool IsFolderSeparator(char c);

// The length of path's folder part: everything up to and including its last
// folder separator (on Windows also a drive's colon), 0 when it has none.
// Never fails.
size_t FolderPartLength(const std::string& path);

// True when a resource file name is used as it stands, without the media
// folder in front: on Linux a name beginning with '/' or with ":\" at its
// second and third bytes (a Windows drive path); on Windows a drive path
// ("C:\", "C:/") or a UNC path ("\\server\share"). Never fails.
bool IsAbsolutePath(const std::string& name);

}  // namespace talvo
