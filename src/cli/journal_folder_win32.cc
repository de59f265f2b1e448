#include "cli/journal_folder.h"

#include <cstdlib>

namespace talvo {

std::string UserJournalFolder() {
  const char* local = std::getenv("LOCALAPPDATA");
  if (local == nullptr || local[0] == '\0') return std::string();
  std::string folder = local;
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + "TalvoFont\\journals";
}

}  // namespace talvo
