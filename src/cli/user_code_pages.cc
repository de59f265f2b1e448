#include "cli/user_code_pages.h"

#include <cstdlib>
#include <string>

namespace talvo {

namespace {

std::string EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

SystemCodePages UserCodePages() {
  std::string locale;
  // Windows keeps its code pages in the system locale and leaves these unread.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = EnvText(name);
    if (!locale.empty()) break;
  }
  return SystemCodePagesFor(EnvText("TALVOFONT_ACP"), locale);
}

}  // namespace talvo
