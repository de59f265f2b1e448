#include "cli/journal_folder.h"

#include <cstdlib>

namespace talvo {

std::string UserJournalFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative value is to be ignored, as the base directory rules say.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/talvofont/journals";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return std::string(home) + "/.local/state/talvofont/journals";
  return std::string();
}

std::string UserWinePrefix() {
  const char* named = std::getenv("WINEPREFIX");
  if (named != nullptr && *named != '\0') return named;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::string(home) + "/.wine";
  return std::string();
}

}  // namespace talvo
