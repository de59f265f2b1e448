// Where a ResFile argument points: absolute names stay, others live in MediaFolder().
#pragma once

#include <string>

namespace talvo {

// Unchanged when name is absolute by the system's rules (IsAbsolutePath);
// otherwise MediaFolder() + name. Never fails.
std::string ResolveResFile(const std::string& name);

}  // namespace talvo
