// Font-link values, read whatever their bytes.
#include "text/font_link.h"

#include "base/utf8.h"

#include "text/face_table.h"

namespace talvo {

namespace {

std::string Trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// The second field of an entry; empty when it names only a file.
std::string FaceOfEntry(const std::u16string& entry) {
  size_t first = entry.find(u',');
  if (first == std::u16string::npos) return std::string();
  size_t second = entry.find(u',', first + 1);
  size_t length = second == std::u16string::npos ? std::u16string::npos : second - first - 1;
  return Trimmed(Utf8FromUtf16(entry.substr(first + 1, length)));
}

}  // namespace

std::vector<std::string> LinkedFaceNames(const std::u16string& value) {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t entries = 0; start < value.size() && entries < kMaxFontLinkEntries; ++entries) {
    size_t end = value.find(u'\0', start);
    if (end == std::u16string::npos) end = value.size();  // a last entry without its NUL
    if (end == start) break;                              // the empty text ends the list
    std::string name = FaceOfEntry(value.substr(start, end - start));
    bool known = false;
    for (const std::string& seen : names) known = known || SameFamilyName(seen, name);
    if (!name.empty() && !known) names.push_back(name);
    start = end + 1;
  }
  return names;
}

}  // namespace talvo
