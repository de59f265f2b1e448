// Fonts on a POSIX system: fontconfig finds the faces (face_lookup), FreeType
// rasterises their glyphs. The chosen face is opened once per Font and every
// glyph is rendered straight into the caller's pixels from FreeType's glyph
// slot; nothing is cached but, for a character the face lacks, which face
// lends its glyph, so a run over tens of thousands of distinct characters
// holds one glyph at a time. A face that lends glyphs is opened once, when it
// is first needed. A font file named by the request is read whole, as every
// input is, and the face is made from its bytes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/errors.h"

#include "text/face_lookup.h"
#include "text/face_table.h"
#include "text/font.h"
#include "text/font_glyphs.h"
#include "text/glyph_blend.h"

namespace talvo {

namespace {

// A face that lends glyphs, opened when first needed.
struct Lender {
  FT_Face face = nullptr;
  bool tried = false;  // an open that failed is not tried again
  bool embolden = false;
};

}  // namespace

struct Font {
  FontState state;
  bool bold = false;  // requested
  FT_Library library = nullptr;
  std::vector<uint8_t> file_bytes;  // a requested font file's bytes, which its face reads
  FT_Face face = nullptr;
  InstalledFacesPtr installed;
  bool lenders_ordered = false;  // the fallback order is made at the first missing character
  std::vector<Lender> lenders;   // by place in the fallback order
};

void FontCloser::operator()(Font* font) const {
  if (font == nullptr) return;
  for (Lender& lender : font->lenders) {
    if (lender.face != nullptr) FT_Done_Face(lender.face);
  }
  if (font->face != nullptr) FT_Done_Face(font->face);
  if (font->library != nullptr) FT_Done_FreeType(font->library);
  delete font;
}

FontState& StateOf(Font& font) { return font.state; }

const FontState& StateOf(const Font& font) { return font.state; }

namespace {

// Rounds value x scale / units_per_em to the nearest integer, halves away from zero.
int ScaleMetric(int64_t value, int64_t em_pixels, int64_t units_per_em) {
  int64_t twice = 2 * std::abs(value) * em_pixels;
  int64_t magnitude = (twice + units_per_em) / (2 * units_per_em);
  return static_cast<int>(value < 0 ? -magnitude : magnitude);
}

// Ascent and descent of the character cell from the face's Windows metrics.
void CellMetrics(FT_Face face, int em_pixels, FontInfo& info) {
  int64_t units = face->units_per_EM > 0 ? face->units_per_EM : 1;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF &&
      (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
    info.ascent = ScaleMetric(os2->usWinAscent, em_pixels, units);
    info.descent = ScaleMetric(os2->usWinDescent, em_pixels, units);
    return;
  }
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  int64_t ascender = hhea != nullptr ? hhea->Ascender : face->ascender;
  int64_t descender = hhea != nullptr ? hhea->Descender : face->descender;
  info.ascent = ScaleMetric(ascender, em_pixels, units);
  info.descent = ScaleMetric(-descender, em_pixels, units);
}

// Gives a fresh face a Unicode character map (a symbol map when it has no
// Unicode one) and the em height; false when it cannot be sized.
bool PrepareFace(FT_Face face, int em) {
  if (face->charmap == nullptr && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0 &&
      face->num_charmaps > 0) {
    FT_Set_Charmap(face, face->charmaps[0]);
  }
  return FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(em), static_cast<FT_UInt>(em)) == 0;
}

// Opens one installed face at the em height. Returns nullptr when the file
// cannot be opened or the face cannot be sized.
FT_Face OpenSizedFace(FT_Library library, const std::string& file, int index, int em) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
  if (!PrepareFace(face, em)) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

void StartRasteriser(Font& font) {
  if (FT_Init_FreeType(&font.library) != 0) {
    font.library = nullptr;
    throw FontError("Cannot start the glyph rasteriser");
  }
}

std::string FaceOfFile(int index, const std::string& file) {
  std::string which = index != 0 ? "face " + std::to_string(index) + " of " : "";
  return which + "font file \"" + file + "\"";
}

// The requested file wins over any lookup. Its bytes are read as every other
// input is (a named pipe or device is refused, not waited on) and stay with
// the font for as long as the face reads them.
void UseFontFile(Font& font, const FontRequest& request) {
  FontInfo& info = font.state.info;
  if (request.face_index < 0 || request.face_index > kMaxFaceIndex) {
    throw FontError("Face index " + std::to_string(request.face_index) + " of font file \"" +
                    request.file + "\" is out of range");
  }
  std::string reason;
  if (!ReadFontFile(request.file, font.file_bytes, reason))
    throw FontError("Cannot open font file \"" + request.file + "\": " + reason);
  if (FT_New_Memory_Face(font.library, font.file_bytes.data(),
                         static_cast<FT_Long>(font.file_bytes.size()), request.face_index,
                         &font.face) != 0) {
    font.face = nullptr;
    throw FontError("Cannot open " + FaceOfFile(request.face_index, request.file) +
                    ": no such face in a font format the rasteriser reads");
  }
  if (!PrepareFace(font.face, info.em_pixels))
    throw FontError("Cannot open " + FaceOfFile(request.face_index, request.file) +
                    ": it cannot be drawn at " + std::to_string(info.em_pixels) + " pixels");
  info.from_file = true;
  info.file = request.file;
  info.face_index = request.face_index;
  info.family = font.face->family_name != nullptr ? font.face->family_name : "";
  bool bold_face = (font.face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  info.synthetic_bold = request.bold && !bold_face;
}

void UseInstalledFace(Font& font, const FontRequest& request) {
  FontInfo& info = font.state.info;
  FaceLookup lookup = ChooseFace(*font.installed, info.requested_name);
  info.named_face_installed = lookup.named_face_installed;
  info.named_face_used = lookup.named_face_used;
  info.script_covered = lookup.script_covered;
  info.script_face_found = lookup.script_face_found;
  info.family = lookup.face.family;
  info.file = lookup.face.file;
  info.face_index = lookup.face.index;
  info.synthetic_bold = request.bold && !lookup.face.bold_face;
  font.face = OpenSizedFace(font.library, lookup.face.file, lookup.face.index, info.em_pixels);
  if (font.face == nullptr)
    throw FontError("Cannot open " + FaceOfFile(lookup.face.index, lookup.face.file));
}

}  // namespace

FontPtr OpenFont(const FontRequest& request) {
  FontPtr font(new Font);
  FontInfo& info = font->state.info;
  const Script script = StartFont(font->state, request);
  font->bold = request.bold;
  info.requested_name = request.name.substr(0, kMaxFaceNameBytes);
  font->installed = ListInstalledFaces(info.code_page, request.bold);
  StartRasteriser(*font);
  if (!request.file.empty()) {
    UseFontFile(*font, request);
  } else {
    UseInstalledFace(*font, request);
  }
  if (!info.script_face_found) info.script_package = FacePackageForScript(script);
  info.install_package = FacePackageForScript(script);
  info.install_family = FamilyOfFacePackage(script);
  info.install_brings_named =
      !info.install_family.empty() && SameFamilyName(info.requested_name, info.install_family);
  CellMetrics(font->face, info.em_pixels, info);
  return font;
}

namespace {

FT_UInt GlyphIndex(const Font& font, uint32_t code_point) {
  FT_UInt glyph = FT_Get_Char_Index(font.face, code_point);
  uint32_t byte_char = 0;
  if (glyph == 0 && SymbolByteCharacter(font.state, code_point, byte_char))
    glyph = FT_Get_Char_Index(font.face, byte_char);
  return glyph;
}

// The face that lends glyphs at a place, opened on first use; nullptr when it
// cannot be opened.
FT_Face LenderFace(Font& font, size_t place) {
  Lender& lender = font.lenders[place];
  if (!lender.tried) {
    lender.tried = true;
    const FaceChoice& choice = FallbackFaceAt(*font.installed, place);
    lender.face = OpenSizedFace(font.library, choice.file, choice.index, font.state.info.em_pixels);
    lender.embolden = font.bold && !choice.bold_face;
  }
  return lender.face;
}

Coverage SlotCoverage(const FT_Bitmap& bitmap) {
  Coverage coverage;
  coverage.width = static_cast<int>(bitmap.width);
  coverage.height = static_cast<int>(bitmap.rows);
  coverage.pitch = bitmap.pitch;
  coverage.one_bit = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  // A negative pitch means the buffer starts with the bottom row.
  coverage.top_row = bitmap.pitch >= 0 || bitmap.rows == 0
                         ? bitmap.buffer
                         : bitmap.buffer - static_cast<ptrdiff_t>(bitmap.rows - 1) * bitmap.pitch;
  return coverage;
}

}  // namespace

bool ChosenFaceHasGlyph(Font& font, uint32_t code_point) {
  return GlyphIndex(font, code_point) != 0;
}

// A face whose character set claims the character but whose character map
// lacks it is passed over.
FaceSlot FindLendingFace(Font& font, uint32_t code_point) {
  if (!font.lenders_ordered) {
    font.lenders_ordered = true;
    const FontInfo& info = font.state.info;
    FaceChoice chosen{info.file, info.face_index, info.family, false};
    OrderFallbackFaces(*font.installed, info.requested_name, chosen);
    font.lenders.resize(FallbackFaceCount(*font.installed));
  }
  size_t count = font.lenders.size();
  for (size_t place = NextFallbackFace(*font.installed, code_point, 0); place < count;
       place = NextFallbackFace(*font.installed, code_point, place + 1)) {
    FT_Face face = LenderFace(font, place);
    if (face != nullptr && FT_Get_Char_Index(face, code_point) != 0)
      return static_cast<FaceSlot>(place);
  }
  return kNoFace;
}

std::string LendingFamily(Font& font, FaceSlot slot) {
  return FallbackFaceAt(*font.installed, static_cast<size_t>(slot)).family;
}

// Renders into the face's glyph slot, whose bitmap the coverage then points at.
bool RenderGlyph(Font& font, FaceSlot slot, uint32_t code_point, GlyphImage& glyph) {
  FT_Face face = font.face;
  FT_UInt index = 0;  // the .notdef box when no face has the character
  bool embolden = font.state.info.synthetic_bold;
  if (slot == kChosenFace) {
    index = GlyphIndex(font, code_point);
  } else if (slot != kNoFace) {
    const Lender& lender = font.lenders[static_cast<size_t>(slot)];
    face = lender.face;
    index = FT_Get_Char_Index(face, code_point);
    embolden = lender.embolden;
  }
  FT_GlyphSlot rendered = face->glyph;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
  if (embolden) FT_GlyphSlot_Embolden(rendered);
  if (rendered->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(rendered, FT_RENDER_MODE_NORMAL) != 0) {
    return false;
  }
  if (rendered->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY &&
      rendered->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
    return false;
  }
  glyph.coverage = SlotCoverage(rendered->bitmap);
  glyph.advance = (static_cast<int64_t>(rendered->advance.x) + 32) >> 6;
  glyph.left = rendered->bitmap_left;
  glyph.top = rendered->bitmap_top;
  return true;
}

// Each thread's FreeType face renders on its own.
unsigned GlyphDrawingCores(unsigned cores) { return cores; }

}  // namespace talvo
