#include "cli/journal_folder.h"

#include <cstdlib>

#include "os/wide_text.h"

namespace talvo {

std::string UserJournalFolder() {
  // The wide environment: a user name outside the ANSI code page is in it.
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || local[0] == L'\0') return std::string();
  std::string folder = Utf8FromWide(local);
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + "TalvoFont\\journals";
}

std::string UserWinePrefix() { return std::string(); }

}  // namespace talvo
