// Font links: the faces that the system draws a face's missing characters
// with. A face's links are one registry value of the multi-string kind
// (UTF-16 texts, each ended by a NUL, the list by an empty one), one entry a
// text, in the order they are tried:
//   file.ttf,Face Name[,scale,scale]
// An entry that names only a file leaves the face to the file's first one;
// such an entry, an empty one and anything after the list's end are passed over.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace talvo {

// The most entries read from one face's links; Windows' own lists hold about
// a dozen, so more can only be a damaged or hostile value.
constexpr size_t kMaxFontLinkEntries = 64;

// The face names of a font-link value, in order, as UTF-8 (an unpaired
// surrogate as U+FFFD), without blanks around them; each at most once. Never
// fails: a damaged value gives the names that can be read.
std::vector<std::string> LinkedFaceNames(const std::u16string& value);

}  // namespace talvo
