// Fonts on a POSIX system: fontconfig finds the faces (face_lookup), FreeType
// rasterises their glyphs. The chosen face is opened once per Font and every
// glyph is rendered straight into the caller's pixels from FreeType's glyph
// slot; nothing is cached but, for a character the face lacks, which face
// lends its glyph, so a run over tens of thousands of distinct characters
// holds one glyph at a time. A face that lends glyphs is opened once, when it
// is first needed.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/errors.h"

#include "text/code_page.h"
#include "text/code_page_decoder.h"
#include "text/face_lookup.h"
#include "text/face_table.h"
#include "text/font.h"
#include "text/glyph_blend.h"

namespace talvo {

namespace {

// A face that lends glyphs, opened when first needed.
struct Lender {
  FT_Face face = nullptr;
  bool tried = false;  // an open that failed is not tried again
  bool embolden = false;
};

// No character may be lent: the value for it in the lender map.
constexpr int32_t kNoLender = -1;

}  // namespace

struct Font {
  FontInfo info;
  FontRunStats stats;
  Rgb color;
  bool bold = false;  // requested
  bool symbol = false;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  CodePageDecoderPtr decoder;
  BlendTable blend;  // font colour over the brush colour of the last text drawn
  InstalledFacesPtr installed;
  bool lenders_ordered = false;  // the fallback order is made at the first missing character
  std::vector<Lender> lenders;   // by place in the fallback order
  std::unordered_map<uint32_t, int32_t> lender_of;  // code point -> place, or kNoLender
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

const FontInfo& GetFontInfo(const Font& font) { return font.info; }

const FontRunStats& GetFontRunStats(const Font& font) { return font.stats; }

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

// Opens one face of a file at the em height, with a Unicode character map
// (a symbol map when the face has no Unicode one). Returns nullptr when the
// file cannot be opened or the face cannot be sized.
FT_Face OpenSizedFace(FT_Library library, const std::string& file, int index, int em) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
  if (face->charmap == nullptr && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0 &&
      face->num_charmaps > 0) {
    FT_Set_Charmap(face, face->charmaps[0]);
  }
  if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(em), static_cast<FT_UInt>(em)) != 0) {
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

void OpenChosenFace(Font& font, const std::string& file, int index) {
  font.face = OpenSizedFace(font.library, file, index, font.info.em_pixels);
  if (font.face == nullptr) {
    std::string which = index != 0 ? "face " + std::to_string(index) + " of " : "";
    throw FontError("Cannot open " + which + "font file \"" + file + "\"");
  }
}

// The requested file wins over any lookup.
void UseFontFile(Font& font, const FontRequest& request) {
  if (request.face_index < 0 || request.face_index > kMaxFaceIndex) {
    throw FontError("Face index " + std::to_string(request.face_index) + " of font file \"" +
                    request.file + "\" is out of range");
  }
  OpenChosenFace(font, request.file, request.face_index);
  font.info.from_file = true;
  font.info.file = request.file;
  font.info.face_index = request.face_index;
  font.info.family = font.face->family_name != nullptr ? font.face->family_name : "";
  bool bold_face = (font.face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  font.info.synthetic_bold = request.bold && !bold_face;
}

void UseInstalledFace(Font& font, const FontRequest& request) {
  FaceLookup lookup = ChooseFace(*font.installed, font.info.requested_name);
  font.info.named_face_installed = lookup.named_face_installed;
  font.info.named_face_used = lookup.named_face_used;
  font.info.script_covered = lookup.script_covered;
  font.info.script_face_found = lookup.script_face_found;
  font.info.family = lookup.face.family;
  font.info.file = lookup.face.file;
  font.info.face_index = lookup.face.index;
  font.info.synthetic_bold = request.bold && !lookup.face.bold_face;
  OpenChosenFace(font, lookup.face.file, lookup.face.index);
}

}  // namespace

FontPtr OpenFont(const FontRequest& request) {
  FontPtr font(new Font);
  font->color = request.color;
  font->bold = request.bold;
  font->info.em_pixels = EmPixelsForPoints(request.size_points);
  if (font->info.em_pixels < 1 || font->info.em_pixels > kMaxEmPixels) {
    throw FontError("Font size " + std::to_string(request.size_points) + " is out of range");
  }
  font->info.requested_name = request.name.substr(0, kMaxFaceNameBytes);
  font->info.code_page = CodePageOfCharset(request.charset);
  font->decoder = OpenCodePageDecoder(font->info.code_page);
  font->symbol = font->info.code_page == kSymbolCodePage;
  Script script = ScriptOfCodePage(font->info.code_page);
  font->info.script = ScriptName(script);
  font->installed = ListInstalledFaces(font->info.code_page, request.bold);
  StartRasteriser(*font);
  if (!request.file.empty()) {
    UseFontFile(*font, request);
  } else {
    UseInstalledFace(*font, request);
  }
  if (!font->info.script_face_found) font->info.script_package = FacePackageForScript(script);
  CellMetrics(font->face, font->info.em_pixels, font->info);
  return font;
}

namespace {

FT_UInt GlyphIndex(const Font& font, uint32_t code_point) {
  FT_UInt glyph = FT_Get_Char_Index(font.face, code_point);
  if (glyph == 0 && font.symbol && code_point >= 0xF000 && code_point <= 0xF0FF) {
    glyph = FT_Get_Char_Index(font.face, code_point - 0xF000);
  }
  return glyph;
}

// The face that lends glyphs at a place, opened on first use; nullptr when it
// cannot be opened.
FT_Face LenderFace(Font& font, size_t place) {
  Lender& lender = font.lenders[place];
  if (!lender.tried) {
    lender.tried = true;
    const FaceChoice& choice = FallbackFaceAt(*font.installed, place);
    lender.face = OpenSizedFace(font.library, choice.file, choice.index, font.info.em_pixels);
    lender.embolden = font.bold && !choice.bold_face;
  }
  return lender.face;
}

void Remember(std::vector<uint32_t>& list, uint32_t code_point) {
  if (list.size() < kMaxListedCharacters) list.push_back(code_point);
}

// The place of the first face that has the character, or kNoLender; looked
// up once per distinct character. A face whose character set claims the
// character but whose character map lacks it is passed over.
int32_t FindLender(Font& font, uint32_t code_point) {
  if (!font.lenders_ordered) {
    font.lenders_ordered = true;
    FaceChoice chosen{font.info.file, font.info.face_index, font.info.family, false};
    OrderFallbackFaces(*font.installed, font.info.requested_name, chosen);
    font.lenders.resize(FallbackFaceCount(*font.installed));
  }
  size_t count = font.lenders.size();
  for (size_t place = NextFallbackFace(*font.installed, code_point, 0); place < count;
       place = NextFallbackFace(*font.installed, code_point, place + 1)) {
    FT_Face face = LenderFace(font, place);
    if (face != nullptr && FT_Get_Char_Index(face, code_point) != 0)
      return static_cast<int32_t>(place);
  }
  return kNoLender;
}

struct GlyphSource {
  FT_Face face;
  FT_UInt glyph;
  bool embolden;
};

// The slow path, for a character the chosen face lacks: another face's glyph,
// or the chosen face's .notdef when no face has one.
GlyphSource LentGlyph(Font& font, uint32_t code_point) {
  auto found = font.lender_of.find(code_point);
  bool first_time = found == font.lender_of.end();
  int32_t place = first_time ? FindLender(font, code_point) : found->second;
  if (first_time) font.lender_of.emplace(code_point, place);
  FontRunStats& stats = font.stats;
  if (place == kNoLender) {
    ++stats.missing_characters;
    if (first_time) Remember(stats.first_missing, code_point);
    return GlyphSource{font.face, 0, font.info.synthetic_bold};
  }
  const Lender& lender = font.lenders[static_cast<size_t>(place)];
  ++stats.fallback_characters;
  if (first_time) {
    Remember(stats.first_fallback, code_point);
    const std::string& family = FallbackFaceAt(*font.installed, static_cast<size_t>(place)).family;
    auto& families = stats.fallback_families;
    if (std::find(families.begin(), families.end(), family) == families.end())
      families.push_back(family);
  }
  return GlyphSource{lender.face, FT_Get_Char_Index(lender.face, code_point), lender.embolden};
}

// Leaves the glyph's anti-aliased bitmap in the face's glyph slot.
bool RenderGlyph(const GlyphSource& source) {
  FT_GlyphSlot slot = source.face->glyph;
  if (FT_Load_Glyph(source.face, source.glyph, FT_LOAD_DEFAULT) != 0) return false;
  if (source.embolden) FT_GlyphSlot_Embolden(slot);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return false;
  }
  return slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ||
         slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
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

int64_t DrawText(const PixelView& view, Font& font, Rgb brush, int x, int y,
                 const std::string& bytes) {
  const FontInfo& info = font.info;
  PrepareBlendTable(font.blend, font.color, brush);
  int64_t pen = x;
  for (uint32_t code_point : DecodeCodeBytes(*font.decoder, bytes)) {
    GlyphSource source{font.face, GlyphIndex(font, code_point), info.synthetic_bold};
    if (source.glyph == 0) source = LentGlyph(font, code_point);
    // A glyph that cannot be loaded draws nothing and takes no room.
    if (!RenderGlyph(source)) continue;
    FT_GlyphSlot slot = source.face->glyph;
    int64_t advance = (static_cast<int64_t>(slot->advance.x) + 32) >> 6;
    PlainArea cell{pen, y, pen + advance, static_cast<int64_t>(y) + info.ascent + info.descent};
    FillCell(view, cell.left, cell.top, cell.right, cell.bottom, brush);
    BlendCoverage(view, SlotCoverage(slot->bitmap), pen + slot->bitmap_left,
                  static_cast<int64_t>(y) + info.ascent - slot->bitmap_top, font.blend, cell);
    pen += advance;
  }
  return pen - x;
}

}  // namespace talvo
