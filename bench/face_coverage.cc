// What a sheet run of a whole code table would draw with a style: the face
// chosen, and how many codes come from fallback faces or have no glyph in any
// installed face. Draws every code as the sheet builder does (white on black,
// 36 points, on a 48 x 48 canvas) and prints the font's run stats. Build by
// hand from the repository root, after the main build:
//
//   g++ -O2 -std=c++17 -Isrc bench/face_coverage.cc build/libtalvo_text.a
//       build/libtalvo_image.a build/libtalvo_os.a
//       $(pkg-config --cflags --libs freetype2 fontconfig) -o build/face_coverage
//   (one command line)
//   build/face_coverage build/CodeTable/sjis.bin "MS Gothic" 128
//
// Arguments: code table, face name, character set, optional font file and face index.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "os/file_io.h"

#include "text/font.h"

namespace {

void PrintCodePoints(const char* label, const std::vector<uint32_t>& code_points) {
  std::printf("  %s:", label);
  for (uint32_t c : code_points) std::printf(" U+%04X", static_cast<unsigned>(c));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: face_coverage <code table> <face name> <charset> [file [index]]\n");
    return 2;
  }
  std::vector<uint8_t> table;
  if (!talvo::ReadWholeFile(argv[1], table)) {
    std::fprintf(stderr, "face_coverage: cannot read %s\n", argv[1]);
    return 1;
  }
  talvo::FontRequest request;
  request.name = argv[2];
  request.charset = std::atoi(argv[3]);
  if (argc > 4) request.file = argv[4];
  if (argc > 5) request.face_index = std::atoi(argv[5]);
  try {
    talvo::FontPtr font = talvo::OpenFont(request);
    std::vector<uint8_t> pixels(48 * 48 * 3);
    talvo::PixelView view;
    view.top_row = pixels.data();
    view.stride = 48 * 3;
    view.width = 48;
    view.height = 48;
    view.bytes_per_pixel = 3;
    size_t codes = 0;
    for (size_t i = 0; i + 1 < table.size(); i += 2, ++codes) {
      std::string bytes{static_cast<char>(table[i]), static_cast<char>(table[i + 1])};
      talvo::DrawText(view, *font, talvo::Rgb{0, 0, 0}, 0, 0, bytes);
    }
    const talvo::FontInfo& info = talvo::GetFontInfo(*font);
    const talvo::FontRunStats& stats = talvo::GetFontRunStats(*font);
    std::printf("%s, charset %d (%s): %zu codes\n", argv[2], request.charset, info.script.c_str(),
                codes);
    std::printf(
        "  face: %s (%s, face %d)%s%s\n", info.family.c_str(), info.file.c_str(), info.face_index,
        info.named_face_used ? ", the named face" : "",
        info.named_face_installed && !info.named_face_used ? ", named face lacks the script" : "");
    if (!info.script_covered)
      std::printf("  no face covers the script; package: %s\n", info.script_package.c_str());
    std::printf("  from fallback faces: %lld", static_cast<long long>(stats.fallback_characters));
    for (const std::string& family : stats.fallback_families) std::printf(" [%s]", family.c_str());
    std::printf("\n  no glyph in any face: %lld\n",
                static_cast<long long>(stats.missing_characters));
    PrintCodePoints("first fallback", stats.first_fallback);
    PrintCodePoints("first missing", stats.first_missing);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "face_coverage: %s\n", e.what());
    return 1;
  }
  return 0;
}
