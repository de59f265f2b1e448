// The portable part of the seam between the text loop and the rasterisers.
#include "text/font_glyphs.h"

#include "base/errors.h"

#include "os/file_io.h"

#include "text/code_page.h"

namespace talvo {

namespace {

// The characters a symbol font's bytes are read as.
constexpr uint32_t kSymbolFirst = 0xF000;
constexpr uint32_t kSymbolLast = 0xF0FF;

}  // namespace

Script StartFont(FontState& state, const FontRequest& request) {
  FontInfo& info = state.info;
  state.color = request.color;
  info.em_pixels = EmPixelsForPoints(request.size_points);
  if (info.em_pixels < 1 || info.em_pixels > kMaxEmPixels) {
    throw FontError("Font size " + std::to_string(request.size_points) + " is out of range");
  }
  info.code_page = CodePageOfCharset(request.charset, request.code_pages);
  state.decoder = OpenCodePageDecoder(info.code_page);
  const Script script = ScriptOfCodePage(info.code_page);
  info.script = ScriptName(script);
  return script;
}

bool SymbolByteCharacter(const FontState& state, uint32_t code_point, uint32_t& byte_char) {
  if (state.info.code_page != kSymbolCodePage || code_point < kSymbolFirst ||
      code_point > kSymbolLast)
    return false;
  byte_char = code_point - kSymbolFirst;
  return true;
}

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
