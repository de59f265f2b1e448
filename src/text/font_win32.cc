// Fonts on Windows: the face is chosen as gdi_face.h says. Each glyph's
// coverage comes from GetGlyphOutlineW in 65 gray levels, blended by the same
// code as on every system. ExtTextOutA is not used: its anti-aliasing follows
// the system's settings (under Wine only 15 levels), so the same coverage
// would not give the same pixels. Glyph outlines come per face, without the
// font linking of GDI's own text drawing, so a character the face lacks is
// lent explicitly: by the face's font links, then by the table's faces of the
// script, then by its other faces; each lending face is created when first
// needed, in a DC of its own.
#include <windows.h>
// windows.h names its own DrawText for the A or W form; ours is text/font.h's.
#undef DrawText

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "os/registry.h"
#include "os/wide_text.h"

#include "text/face_table.h"
#include "text/font.h"
#include "text/font_glyphs.h"
#include "text/font_link.h"
#include "text/gdi_face.h"
#include "text/glyph_blend.h"

namespace talvo {

namespace {

// GGO_GRAY8_BITMAP gives coverage from 0 to this.
constexpr int kGrayLevels = 64;
// GDI weights.
constexpr LONG kRegularWeight = FW_NORMAL;
constexpr LONG kBoldWeight = FW_BOLD;
// A glyph bitmap larger than this is not a glyph of any size we allow.
constexpr DWORD kMaxGlyphBytes = DWORD{64} << 20;
// GetGlyphIndicesW's mark for a character the face lacks.
constexpr WORD kNoGlyph = 0xFFFF;
// Where the system keeps each face's font links.
constexpr char kSystemLinkKey[] =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
// The largest font-link value read: Windows' own hold well under a kilobyte
// each, so a larger one is damaged and is not loaded.
constexpr size_t kMaxFontLinkBytes = size_t{64} << 10;

// A face that lends glyphs, created when first needed.
struct Lender {
  std::string family;  // as the table or the font link names it
  bool tried = false;  // a face that could not be created is not tried again
  SelectedFace face;
};

// Wine is known by what its ntdll exports.
bool RunsUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

struct Font {
  FontState state;
  LONG weight = kRegularWeight;
  Script script = Script::kLatin;
  SelectedFace chosen;
  std::vector<uint8_t> gray;       // the last glyph's bitmap as GDI gives it
  std::vector<uint8_t> scaled;     // the same scaled to 0-255
  HANDLE private_faces = nullptr;  // a font file's faces, added for this run only
  bool lenders_listed = false;     // the fallback order is made at the first missing character
  std::vector<Lender> lenders;     // by place in the fallback order
  bool asks_once = false;          // a glyph's bitmap is asked for without asking its size first
};

void FontCloser::operator()(Font* font) const {
  if (font == nullptr) return;
  for (Lender& lender : font->lenders) Release(lender.face);
  Release(font->chosen);
  if (font->private_faces != nullptr) RemoveFontMemResourceEx(font->private_faces);
  delete font;
}

FontState& StateOf(Font& font) { return font.state; }

const FontState& StateOf(const Font& font) { return font.state; }

FontPtr OpenFont(const FontRequest& request) {
  FontPtr font(new Font);
  font->asks_once = RunsUnderWine();
  font->script = StartFont(font->state, request);
  font->weight = request.bold ? kBoldWeight : kRegularWeight;
  if (!request.file.empty()) font->private_faces = AddFontFileFaces(request.file);
  ChooseGdiFace(request, font->script, font->weight, font->state.info, font->chosen);
  return font;
}

namespace {

// A bitmap buffer that holds every glyph of the sizes the tool draws at; a
// larger glyph is asked for its size first.
constexpr DWORD kOneCallGlyphBytes = 64 * 1024;

const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The face's glyph for a character; kNoGlyph when it has none.
WORD GlyphIndex(HDC dc, WCHAR c) {
  WORD index = kNoGlyph;
  if (GetGlyphIndicesW(dc, &c, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) != 1) return kNoGlyph;
  return index;
}

bool HasGlyph(HDC dc, WCHAR c) { return GlyphIndex(dc, c) != kNoGlyph; }

// The UTF-16 unit GDI is asked for; false for a character outside the Basic
// Multilingual Plane, which GetGlyphOutlineW cannot name.
bool CharacterToAsk(const Font& font, uint32_t code_point, WCHAR& c) {
  if (code_point > 0xFFFF) return false;
  c = static_cast<WCHAR>(code_point);
  uint32_t byte_char = 0;
  if (SymbolByteCharacter(font.state, code_point, byte_char) && !HasGlyph(font.chosen.dc, c))
    c = static_cast<WCHAR>(byte_char);
  return true;
}

// Leaves the glyph's coverage, scaled to 0-255, in font.scaled; false when GDI
// cannot give the glyph. what is a character, or a glyph index when format
// holds GGO_GLYPH_INDEX.
bool RenderGdiGlyph(Font& font, HDC dc, UINT what, UINT format, GLYPHMETRICS& gm,
                    Coverage& coverage) {
  format |= GGO_GRAY8_BITMAP;
  DWORD size = GDI_ERROR;
  // Wine's GDI answers a call with a buffer large enough with the bitmap's
  // size, which spares it loading the glyph a second time; Windows only
  // promises a value above zero, so there the size is asked for first.
  if (font.asks_once) {
    font.gray.resize(kOneCallGlyphBytes);
    size =
        GetGlyphOutlineW(dc, what, format, &gm, kOneCallGlyphBytes, font.gray.data(), &kIdentity);
  }
  if (size == GDI_ERROR) {
    size = GetGlyphOutlineW(dc, what, format, &gm, 0, nullptr, &kIdentity);
    if (size == GDI_ERROR || size > kMaxGlyphBytes) return false;
    if (size > 0) {
      font.gray.resize(size);
      if (GetGlyphOutlineW(dc, what, format, &gm, size, font.gray.data(), &kIdentity) == GDI_ERROR)
        return false;
    }
  }
  coverage = Coverage{};
  if (size == 0) return true;  // a blank glyph: advance only
  // Rows are padded to whole DWORDs, top row first.
  const int width = static_cast<int>(gm.gmBlackBoxX);
  const int height = static_cast<int>(gm.gmBlackBoxY);
  const size_t pitch = (static_cast<size_t>(width) + 3) & ~size_t{3};
  if (pitch * static_cast<size_t>(height) > size) return false;
  font.scaled.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    const uint8_t* in = font.gray.data() + static_cast<size_t>(row) * pitch;
    uint8_t* out = font.scaled.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      int level = in[x] > kGrayLevels ? kGrayLevels : in[x];
      out[x] = static_cast<uint8_t>((level * 255 + kGrayLevels / 2) / kGrayLevels);
    }
  }
  coverage.top_row = font.scaled.data();
  coverage.pitch = width;
  coverage.width = width;
  coverage.height = height;
  return true;
}

// The faces a family's font links name, in order; none when the family has
// no links or they cannot be read.
std::vector<std::string> FontLinksOf(const std::string& family) {
  return LinkedFaceNames(ReadSystemRegistryTexts(RegistryRoot::LocalMachine, kSystemLinkKey, family,
                                                 kMaxFontLinkBytes));
}

// The fallback order: the chosen face's font links, the table's faces for the
// name and script, then the table's faces of every other script; each family
// once, the chosen one left out.
void ListLenders(Font& font) {
  const FontInfo& info = font.state.info;
  std::vector<std::string> families = FontLinksOf(info.family);
  for (std::string& family : StandInFamilies(info.requested_name, font.script))
    families.push_back(std::move(family));
  for (std::string& family : OtherScriptFamilies(font.script))
    families.push_back(std::move(family));
  for (const std::string& family : families) {
    bool known = SameFamilyName(family, info.family);
    for (const Lender& lender : font.lenders)
      known = known || SameFamilyName(lender.family, family);
    if (!known) font.lenders.push_back(Lender{family, false, SelectedFace{}});
  }
}

// The lender's face, created on first use; nullptr when it is not installed.
HDC LenderDc(Font& font, Lender& lender) {
  if (!lender.tried) {
    lender.tried = true;
    SelectFamily(font.chosen.dc, lender.family, font.state.info.em_pixels, font.weight,
                 DEFAULT_CHARSET, lender.face);
  }
  return lender.face.dc;
}

}  // namespace

bool ChosenFaceHasGlyph(Font& font, uint32_t code_point) {
  WCHAR c = 0;
  return CharacterToAsk(font, code_point, c) && HasGlyph(font.chosen.dc, c);
}

FaceSlot FindLendingFace(Font& font, uint32_t code_point) {
  if (code_point > 0xFFFF) return kNoFace;
  if (!font.lenders_listed) {
    font.lenders_listed = true;
    ListLenders(font);
  }
  const WCHAR c = static_cast<WCHAR>(code_point);
  for (size_t place = 0; place < font.lenders.size(); ++place) {
    HDC dc = LenderDc(font, font.lenders[place]);
    if (dc != nullptr && HasGlyph(dc, c)) return static_cast<FaceSlot>(place);
  }
  return kNoFace;
}

std::string LendingFamily(Font& font, FaceSlot slot) {
  return Utf8FromWide(TextFace(font.lenders[static_cast<size_t>(slot)].face.dc));
}

// A lent glyph and the .notdef box are asked for by glyph index, so that
// nothing but the face named draws them.
bool RenderGlyph(Font& font, FaceSlot slot, uint32_t code_point, GlyphImage& glyph) {
  GLYPHMETRICS gm{};
  bool rendered = false;
  if (slot == kChosenFace) {
    WCHAR c = 0;
    rendered = CharacterToAsk(font, code_point, c) &&
               RenderGdiGlyph(font, font.chosen.dc, c, 0, gm, glyph.coverage);
  } else if (slot == kNoFace) {
    rendered = RenderGdiGlyph(font, font.chosen.dc, 0, GGO_GLYPH_INDEX, gm, glyph.coverage);
  } else {
    HDC dc = font.lenders[static_cast<size_t>(slot)].face.dc;
    WORD index = GlyphIndex(dc, static_cast<WCHAR>(code_point));
    rendered =
        index != kNoGlyph && RenderGdiGlyph(font, dc, index, GGO_GLYPH_INDEX, gm, glyph.coverage);
  }
  if (!rendered) return false;
  glyph.advance = gm.gmCellIncX;
  glyph.left = gm.gmptGlyphOrigin.x;
  glyph.top = gm.gmptGlyphOrigin.y;
  return true;
}

// Windows renders the glyphs of each device context on its own; Wine takes
// one lock around every glyph call.
unsigned GlyphDrawingCores(unsigned cores) { return RunsUnderWine() ? 1 : cores; }

}  // namespace talvo
