#include "cli/resolve_res_file.h"

#include "os/path_rules.h"

#include "settings/paths.h"

namespace talvo {

std::string ResolveResFile(const std::string& name) {
  return IsAbsolutePath(name) ? name : MediaFolder() + name;
}

}  // namespace talvo
