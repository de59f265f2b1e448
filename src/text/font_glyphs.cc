// The portable part of the seam between the text loop and the rasterisers.
#include "text/font_glyphs.h"

#include "os/file_io.h"

namespace talvo {

bool ReadFontFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
  if (!FileExists(path)) {
    reason = "it is missing or is no regular file";
    return false;
  }
  // One byte past the limit tells a file at the limit from a larger one.
  const FileResult read = ReadWholeFile(path, bytes, kMaxFontFileBytes + 1);
  if (!read) {
    reason = "it cannot be read: " + DescribeFailure(read);
    return false;
  }
  if (bytes.size() > kMaxFontFileBytes) {
    bytes.clear();
    reason = "it is larger than " + std::to_string(kMaxFontFileBytes >> 20) + " MB";
    return false;
  }
  if (bytes.empty()) {
    reason = "it is empty";
    return false;
  }
  return true;
}

}  // namespace talvo
