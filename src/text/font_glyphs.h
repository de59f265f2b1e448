// The seam between the text loop, written once in font.cc, and each system's
// rasteriser (font_freetype.cc, font_win32.cc). The loop owns the cell and
// baseline rules, the choice of a face for each character and the run's
// counts; a system only says whether a face has a character and renders one
// character's glyph from a face.
//
// A face is named by a FaceSlot: the chosen face, a place in the system's
// fallback order, or kNoFace for a character that no face has (the chosen
// face then draws its own missing-glyph box). Places are looked up once per
// distinct character and kept in FontState::face_of.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "image/palette.h"

#include "text/code_page_decoder.h"
#include "text/face_table.h"
#include "text/font.h"
#include "text/glyph_blend.h"

namespace talvo {

using FaceSlot = int32_t;
constexpr FaceSlot kChosenFace = -1;
constexpr FaceSlot kNoFace = -2;

// What every system's Font holds for the text loop.
struct FontState {
  FontInfo info;
  FontRunStats stats;
  Rgb color;
  CodePageDecoderPtr decoder;
  BlendTable blend;  // font colour over the brush colour of the last text drawn
  std::unordered_map<uint32_t, FaceSlot> face_of;  // code point -> lending face or kNoFace
  FaceSlot last_lender = kNoFace;                // the face that lent the latest borrowed character
  TextBounds last_bounds;                        // the glyph images of the last DrawText call
  std::vector<BorrowedCharacter> last_borrowed;  // ...and the characters other faces drew
  std::unordered_map<FaceSlot, std::string> lender_family;  // a lending face's family, once asked
};

// One character's glyph as the loop places it: the coverage's top-left corner
// lies at (pen + left, baseline - top), and the pen then moves by advance.
struct GlyphImage {
  Coverage coverage;  // empty for a blank glyph
  int64_t advance = 0;
  int64_t left = 0;
  int64_t top = 0;
};

// The largest font file read: far above any real face or collection (the
// largest are some tens of megabytes), well below what would strain memory.
constexpr uint64_t kMaxFontFileBytes = uint64_t{256} << 20;

// Reads a font file whole, as every input is read: without waiting on a named
// pipe or device, regular files only, at most kMaxFontFileBytes. False with
// the reason, in words, when it cannot.
bool ReadFontFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);

// What every system's OpenFont settles first from the request: the colour,
// the em height, the code page the text's bytes are read in with its decoder,
// and the script; returns the script. Throws FontError for a size out of
// range, CodePageError as CodePageOfCharset and OpenCodePageDecoder do.
Script StartFont(FontState& state, const FontRequest& request);

// In the symbol code page byte b is read as U+F000 + b; a symbol face maps
// its glyphs to those characters or to the bytes themselves. True, with the
// byte's character in byte_char, for such a character of a font whose text is
// read in the symbol code page: a face that lacks the character is asked for
// byte_char. Never fails.
bool SymbolByteCharacter(const FontState& state, uint32_t code_point, uint32_t& byte_char);

// Supplied by each system.

// The font's shared state; never fails.
FontState& StateOf(Font& font);
const FontState& StateOf(const Font& font);

// Whether the chosen face has a glyph of its own for the character; never fails.
bool ChosenFaceHasGlyph(Font& font, uint32_t code_point);

// The first face of the fallback order that has the character, or kNoFace; a
// system without fallback gives kNoFace. Never fails.
FaceSlot FindLendingFace(Font& font, uint32_t code_point);

// The family name of a lending face (a place FindLendingFace gave); never fails.
std::string LendingFamily(Font& font, FaceSlot slot);

// Renders the character's glyph from a face (kNoFace: the chosen face's
// missing-glyph box). The coverage stays valid until the next call. False when
// the glyph cannot be rendered; it then draws nothing and takes no room.
bool RenderGlyph(Font& font, FaceSlot slot, uint32_t code_point, GlyphImage& glyph);

}  // namespace talvo
