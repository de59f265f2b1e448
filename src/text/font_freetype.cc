// Fonts on a POSIX system: fontconfig picks the face, FreeType rasterises its
// glyphs. The face is opened once per Font and every glyph is rendered straight
// into the caller's pixels from FreeType's glyph slot; nothing is cached, so a
// run over tens of thousands of distinct characters holds one glyph at a time.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "text/code_page.h"
#include "text/code_page_decoder.h"
#include "base/errors.h"
#include "text/font.h"
#include "text/glyph_blend.h"

namespace talvo {

struct Font {
  FontInfo info;
  Rgb color;
  bool symbol = false;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  CodePageDecoderPtr decoder;
  BlendTable blend;  // font colour over the brush colour of the last text drawn
};

void FontCloser::operator()(Font* font) const {
  if (font == nullptr) return;
  if (font->face != nullptr) FT_Done_Face(font->face);
  if (font->library != nullptr) FT_Done_FreeType(font->library);
  delete font;
}

const FontInfo& GetFontInfo(const Font& font) { return font.info; }

namespace {

struct FaceChoice {
  std::string file;
  int index = 0;
  std::string family;
  int weight = FC_WEIGHT_REGULAR;
};

// Owns what fontconfig hands out, so every path releases it.
struct FcPatternHolder {
  FcPattern* pattern = nullptr;
  ~FcPatternHolder() {
    if (pattern != nullptr) FcPatternDestroy(pattern);
  }
};
struct FcFontSetHolder {
  FcFontSet* set = nullptr;
  ~FcFontSetHolder() {
    if (set != nullptr) FcFontSetDestroy(set);
  }
};

void ReleaseFontLookup() { FcFini(); }

FcPattern* RequestPattern(const std::string& name, const char* language, bool bold) {
  // fontconfig loads its configuration once and keeps some of it where a leak
  // checker cannot see it; releasing all of it at exit keeps such checks clean.
  static const bool release_at_exit = std::atexit(ReleaseFontLookup) == 0;
  (void)release_at_exit;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) throw FontError("Cannot look up fonts: out of memory");
  std::string family = name.substr(0, kMaxFaceNameBytes);
  if (!family.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// Only outline faces can be drawn at any size.
bool Usable(FcPattern* font, FaceChoice& choice) {
  FcChar8* file = nullptr;
  FcBool outline = FcFalse;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
  if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) return false;
  choice.file = reinterpret_cast<const char*>(file);
  choice.index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &choice.index);
  FcChar8* family = nullptr;
  choice.family = FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch
                      ? reinterpret_cast<const char*>(family)
                      : "";
  choice.weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(font, FC_WEIGHT, 0, &choice.weight);  // a weight range reads as regular
  return true;
}

FcLangResult LanguageCoverage(FcPattern* font, const char* language) {
  FcLangSet* languages = nullptr;
  if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch) return FcLangDifferentLang;
  return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language));
}

// The best match overall, unless the language must be covered: then the best
// face that covers it (the same territory before another one), falling back
// to the best match when no face covers it at all.
FaceChoice ChooseFace(const std::string& name, const char* language, bool must_cover, bool bold) {
  FcPatternHolder request{RequestPattern(name, language, bold)};
  FcResult result = FcResultNoMatch;
  FcFontSetHolder sorted{FcFontSort(nullptr, request.pattern, FcFalse, nullptr, &result)};
  std::optional<FaceChoice> best, other_territory;
  int count = sorted.set != nullptr ? sorted.set->nfont : 0;
  for (int i = 0; i < count; ++i) {
    FcPattern* font = sorted.set->fonts[i];
    FaceChoice candidate;
    if (!Usable(font, candidate)) continue;
    if (!best) best = candidate;
    if (!must_cover) break;
    FcLangResult coverage = LanguageCoverage(font, language);
    if (coverage == FcLangEqual) return candidate;
    if (coverage == FcLangDifferentTerritory && !other_territory) other_territory = candidate;
  }
  if (!best) throw FontError("No usable font found for \"" + name + "\"");
  return other_territory ? *other_territory : *best;
}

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
  if (os2 != nullptr && os2->version != 0xFFFF && (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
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

void OpenFace(Font& font, const FaceChoice& choice) {
  if (FT_Init_FreeType(&font.library) != 0) {
    font.library = nullptr;
    throw FontError("Cannot start the glyph rasteriser");
  }
  if (FT_New_Face(font.library, choice.file.c_str(), choice.index, &font.face) != 0) {
    font.face = nullptr;
    throw FontError("Cannot open font file \"" + choice.file + "\"");
  }
  if (font.face->charmap == nullptr && FT_Select_Charmap(font.face, FT_ENCODING_MS_SYMBOL) != 0 &&
      font.face->num_charmaps > 0) {
    FT_Set_Charmap(font.face, font.face->charmaps[0]);
  }
  int em = font.info.em_pixels;
  if (FT_Set_Pixel_Sizes(font.face, static_cast<FT_UInt>(em), static_cast<FT_UInt>(em)) != 0) {
    throw FontError("Cannot size font \"" + choice.family + "\" to " + std::to_string(em) + " pixels");
  }
}

}  // namespace

FontPtr OpenFont(const FontRequest& request) {
  FontPtr font(new Font);
  font->color = request.color;
  font->info.em_pixels = EmPixelsForPoints(request.size_points);
  if (font->info.em_pixels < 1 || font->info.em_pixels > kMaxEmPixels) {
    throw FontError("Font size " + std::to_string(request.size_points) + " is out of range");
  }
  font->info.code_page = CodePageOfCharset(request.charset);
  font->decoder = OpenCodePageDecoder(font->info.code_page);
  font->symbol = font->info.code_page == kSymbolCodePage;
  const char* language = LanguageOfCodePage(font->info.code_page);
  bool latin_or_symbol = font->symbol || std::string(language) == "en";
  FaceChoice choice = ChooseFace(request.name, language, !latin_or_symbol, request.bold);
  font->info.family = choice.family;
  font->info.file = choice.file;
  font->info.face_index = choice.index;
  font->info.synthetic_bold = request.bold && choice.weight < FC_WEIGHT_DEMIBOLD;
  OpenFace(*font, choice);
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

// Leaves the glyph's anti-aliased bitmap in the face's glyph slot.
bool RenderGlyph(const Font& font, FT_UInt glyph) {
  FT_GlyphSlot slot = font.face->glyph;
  if (FT_Load_Glyph(font.face, glyph, FT_LOAD_DEFAULT) != 0) return false;
  if (font.info.synthetic_bold) FT_GlyphSlot_Embolden(slot);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return false;
  }
  return slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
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

int64_t DrawText(const PixelView& view, Font& font, Rgb brush, int x, int y, const std::string& bytes) {
  const FontInfo& info = font.info;
  FT_GlyphSlot slot = font.face->glyph;
  PrepareBlendTable(font.blend, font.color, brush);
  int64_t pen = x;
  for (uint32_t code_point : DecodeCodeBytes(*font.decoder, bytes)) {
    // A glyph the face cannot give draws nothing and takes no room.
    if (!RenderGlyph(font, GlyphIndex(font, code_point))) continue;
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
