#include "cli/resolve_res_file.h"

#include "settings/paths.h"

namespace talvo {

std::string ResolveResFile(const std::string& name) {
  bool absolute = (!name.empty() && name[0] == '/') ||
                  (name.size() >= 3 && name[1] == ':' && name[2] == '\\');
  return absolute ? name : MediaFolder() + name;
}

}  // namespace talvo
