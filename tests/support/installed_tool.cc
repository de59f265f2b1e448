#include "support/installed_tool.h"

#include <filesystem>

namespace talvo_test {

void InstalledTool::Install(const std::string& where, CodeTables tables) {
  folder = where;
  ini = folder + "/TalvoFont.ini";
  if (tables == CodeTables::Own)
    std::filesystem::create_directory(std::filesystem::u8path(folder + "/CodeTable"));
  exe = InstallTool(folder);
}

}  // namespace talvo_test
