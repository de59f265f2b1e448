// Where a ResFile argument points: absolute names stay, others live in MediaFolder().
#pragma once

#include <string>

namespace talvo {

// Unchanged when name is absolute by the system's rules (IsAbsolutePath);
// otherwise MediaFolder() + name. Never fails.
std::string ResolveResFile(const std::string& name);

// Where a name that could not be found was looked for, when the settings left
// it to the current folder (a relative name and an empty Default in [Path]);
// empty otherwise. Never fails.
std::string ResFileSearchNote(const std::string& name);

}  // namespace talvo
