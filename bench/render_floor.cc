// The floor for the font sheet benchmark: only what FreeType itself costs to
// load and render each glyph of a code table at 48 pixels, with no canvas, no
// scaling and no file output. Build by hand from the repository root, after
// the main build (it uses our code page service to turn codes into characters):
//
//   g++ -O2 -std=c++17 -Isrc bench/render_floor.cc build/libtalvo_text.a
//       build/libtalvo_image.a build/libtalvo_os.a $(pkg-config --cflags --libs freetype2
//       fontconfig) -o build/render_floor
//   (one command line)
//   build/render_floor build/CodeTable/gbk.bin /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
//
// Arguments: code table, font file, face index (0), code page (936). Prints
// the glyph count, the time of the render loop and the time a glyph.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "os/file_io.h"

#include "text/code_page.h"
#include "text/code_page_decoder.h"

namespace {

// The em height the sheet builder draws at: 36 points at 96 pixels per inch.
constexpr int kEmPixels = 48;

std::vector<uint32_t> CharactersOf(const std::vector<uint8_t>& table, int code_page) {
  talvo::CodePageDecoderPtr decoder = talvo::OpenCodePageDecoder(code_page);
  std::vector<uint32_t> chars;
  for (size_t i = 0; i + 1 < table.size(); i += 2) {
    uint32_t c = 0;
    if (talvo::DecodeDoubleByte(*decoder, table[i], table[i + 1], c)) chars.push_back(c);
  }
  return chars;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: render_floor <code table> <font file> [face index] [code page]\n");
    return 2;
  }
  int face_index = argc > 3 ? std::atoi(argv[3]) : 0;
  int code_page = argc > 4 ? std::atoi(argv[4]) : 936;
  std::vector<uint8_t> table;
  if (!talvo::ReadWholeFile(argv[1], table)) {
    std::fprintf(stderr, "render_floor: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint32_t> chars;
  try {
    chars = CharactersOf(table, code_page);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "render_floor: %s\n", e.what());
    return 1;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[2], face_index, &face) != 0 ||
      FT_Set_Pixel_Sizes(face, kEmPixels, kEmPixels) != 0) {
    std::fprintf(stderr, "render_floor: cannot open %s\n", argv[2]);
    return 1;
  }
  auto start = std::chrono::steady_clock::now();
  uint64_t ink = 0;  // keeps the work observable
  for (uint32_t c : chars) {
    FT_UInt glyph = FT_Get_Char_Index(face, c);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) continue;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.rows > 0 && bitmap.width > 0) {
      ink += bitmap.buffer[(bitmap.rows / 2) * bitmap.pitch + bitmap.width / 2];
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("glyphs %zu  render loop %.3f s  %.2f us/glyph  (ink %llu)\n", chars.size(), seconds,
              chars.empty() ? 0.0 : seconds * 1e6 / static_cast<double>(chars.size()),
              static_cast<unsigned long long>(ink));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
