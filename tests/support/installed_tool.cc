/*
 * Installs the tool into a folder for end-to-end tests and builds the settings text of a Chinese
 * style.
 */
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

// The face line is placed between the section header and the fixed keys, each line ending in CRLF.
std::string ChineseStyleSettings(const std::string& face_line) {
  return "[S]\r\n" + face_line +
         "\r\nCharset=134\r\n[R]\r\nsw=64\r\nsh=64\r\nsx=4\r\nSR=44\r\nSB=64\r\n";
}

}  // namespace talvo_test
