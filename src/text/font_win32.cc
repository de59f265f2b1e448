// Fonts on Windows: the face is created by name, character set and weight in
// a memory DC; when GDI's mapper does not give the face named, the face
// table's faces for the script decide among the installed ones, as on every
// system. Each glyph's coverage comes from GetGlyphOutlineW in 65 gray levels,
// blended by the same code as on every system. ExtTextOutA is not used: its
// anti-aliasing follows the system's settings (under Wine only 15 levels), so
// the same coverage would not give the same pixels. Glyph outlines come per
// face, without the font linking of GDI's own text drawing, so a character the
// face lacks is lent explicitly: by the face's font links, then by the table's
// faces of the script, then by its other faces; each lending face is created
// when first needed, in a DC of its own.
#include <windows.h>
// windows.h names its own DrawText for the A or W form; ours is text/font.h's.
#undef DrawText

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/errors.h"

#include "os/wide_text.h"

#include "text/code_page.h"
#include "text/code_page_decoder.h"
#include "text/face_table.h"
#include "text/font.h"
#include "text/font_glyphs.h"
#include "text/font_link.h"
#include "text/glyph_blend.h"

namespace talvo {

namespace {

// GGO_GRAY8_BITMAP gives coverage from 0 to this.
constexpr int kGrayLevels = 64;
// GDI weights.
constexpr LONG kRegularWeight = FW_NORMAL;
constexpr LONG kBoldWeight = FW_BOLD;
// The OS/2 table (its tag as GetFontData takes it) and the big-endian
// usWeightClass in it.
constexpr DWORD kOs2Table = 0x322F534F;  // "OS/2"
constexpr DWORD kWeightClassOffset = 4;
constexpr int kSemiBoldWeight = FW_SEMIBOLD;
// A glyph bitmap larger than this is not a glyph of any size we allow.
constexpr DWORD kMaxGlyphBytes = DWORD{64} << 20;
// GetGlyphIndicesW's mark for a character the face lacks.
constexpr WORD kNoGlyph = 0xFFFF;
// Where the system keeps each face's font links.
constexpr wchar_t kSystemLinkKey[] =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
// The largest font-link value read: Windows' own hold well under a kilobyte
// each, so a larger one is damaged and is not loaded.
constexpr DWORD kMaxFontLinkBytes = DWORD{64} << 10;

// A face created in a memory DC of its own, as GetGlyphOutlineW reads it.
struct SelectedFace {
  HDC dc = nullptr;
  HFONT handle = nullptr;
  HGDIOBJ previous = nullptr;
};

void Release(SelectedFace& face) {
  if (face.dc != nullptr) {
    if (face.previous != nullptr) SelectObject(face.dc, face.previous);
    DeleteDC(face.dc);
  }
  if (face.handle != nullptr) DeleteObject(face.handle);
  face = SelectedFace{};
}

// A face that lends glyphs, created when first needed.
struct Lender {
  std::string family;  // as the table or the font link names it
  bool tried = false;  // a face that could not be created is not tried again
  SelectedFace face;
};

}  // namespace

struct Font {
  FontState state;
  bool symbol = false;
  LONG weight = kRegularWeight;
  Script script = Script::kLatin;
  SelectedFace chosen;
  std::vector<uint8_t> gray;       // the last glyph's bitmap as GDI gives it
  std::vector<uint8_t> scaled;     // the same scaled to 0-255
  HANDLE private_faces = nullptr;  // a font file's faces, added for this run only
  bool lenders_listed = false;     // the fallback order is made at the first missing character
  std::vector<Lender> lenders;     // by place in the fallback order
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

namespace {

// A name as the wide calls take it; empty, which names no face, when it is
// not UTF-8.
std::wstring WideName(const std::string& name) {
  std::wstring wide;
  return WideFromUtf8(name, wide) ? wide : std::wstring();
}

// The style's face name as a LOGFONTW holds it: its first LF_FACESIZE - 1
// UTF-16 units, a surrogate pair never cut in two.
std::wstring RequestedFaceName(const std::string& name) {
  std::wstring wide = WideName(name);
  if (wide.size() >= LF_FACESIZE) {
    size_t keep = LF_FACESIZE - 1;
    if (wide[keep - 1] >= 0xD800 && wide[keep - 1] <= 0xDBFF) --keep;
    wide.resize(keep);
  }
  return wide;
}

// A request for the face (shorter than LF_FACESIZE; empty for the mapper's
// choice for the character set) at the em height, weight and character set.
LOGFONTW Request(const std::wstring& face, LONG em_pixels, LONG weight, BYTE charset) {
  LOGFONTW lf{};
  lf.lfHeight = -em_pixels;  // negative: the character height, without internal leading
  lf.lfWeight = weight;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = OUT_TT_PRECIS;  // an outline face, whose glyphs GetGlyphOutline gives
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  std::memcpy(lf.lfFaceName, face.c_str(), (face.size() + 1) * sizeof(wchar_t));
  return lf;
}

// The same request for a face of the table or a font link, by its family
// name; false when the name does not fit a LOGFONT.
bool RequestFamily(const std::wstring& family, LONG em_pixels, LONG weight, BYTE charset,
                   LOGFONTW& lf) {
  if (family.empty() || family.size() >= LF_FACESIZE) return false;
  lf = Request(family, em_pixels, weight, charset);
  return true;
}

int CALLBACK NoteOutlineFace(const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM found) {
  if ((type & RASTER_FONTTYPE) != 0) return 1;  // a bitmap face has no outlines: go on
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Whether an outline face of the family (every family when empty) with the
// character set is installed, as the system lists its faces.
bool FaceListed(HDC dc, const std::wstring& family, BYTE charset) {
  if (family.size() >= LF_FACESIZE) return false;
  LOGFONTW lf{};
  lf.lfCharSet = charset;
  std::memcpy(lf.lfFaceName, family.c_str(), (family.size() + 1) * sizeof(wchar_t));
  bool found = false;
  EnumFontFamiliesExW(dc, &lf, NoteOutlineFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

std::wstring TextFace(HDC dc) {
  wchar_t face[LF_FACESIZE] = {};
  int length = GetTextFaceW(dc, LF_FACESIZE, face);
  return length > 0 ? std::wstring(face) : std::wstring();
}

// Creates the face in a new memory DC; false (nothing held) when GDI cannot.
bool Select(HFONT handle, SelectedFace& face) {
  face = SelectedFace{};
  face.handle = handle;
  if (face.handle == nullptr) return false;
  face.dc = CreateCompatibleDC(nullptr);
  if (face.dc != nullptr) face.previous = SelectObject(face.dc, face.handle);
  if (face.dc == nullptr || face.previous == nullptr || face.previous == HGDI_ERROR) {
    if (face.previous == HGDI_ERROR) face.previous = nullptr;
    Release(face);
    return false;
  }
  return true;
}

// The installed face of a family, created as asked; false when the family is
// not installed or GDI's mapper gives another face for it.
bool SelectFamily(HDC dc, const std::string& family, LONG em_pixels, LONG weight, BYTE charset,
                  SelectedFace& face) {
  const std::wstring wide = WideName(family);
  LOGFONTW lf{};
  if (!RequestFamily(wide, em_pixels, weight, charset, lf) || !FaceListed(dc, wide, charset))
    return false;
  if (!Select(CreateFontIndirectW(&lf), face)) return false;
  if (!SameFamilyName(Utf8FromWide(TextFace(face.dc)), family)) {
    Release(face);
    return false;
  }
  return true;
}

// Whether the face chosen was designed bold; GDI emboldens a regular one.
// The face's own weight class says so (the text metrics give the weight
// asked for), as on Linux: semi-bold and heavier count as bold.
bool DesignedBold(HDC dc) {
  uint8_t weight[2] = {};
  if (GetFontData(dc, kOs2Table, kWeightClassOffset, weight, sizeof weight) != sizeof weight)
    return false;
  return (weight[0] << 8 | weight[1]) >= kSemiBoldWeight;
}

// The file's faces join the system's for this process only; the style's name
// then picks one of them, as GDI picks every face: by name. The file is read
// as every input is (a named pipe or device is refused, not waited on) and
// its bytes handed over; GDI keeps its own copy.
HANDLE AddFontFileFaces(const std::string& file) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadFontFile(file, bytes, reason))
    throw FontError("Cannot open font file \"" + file + "\": " + reason);
  DWORD faces = 0;
  HANDLE added =
      AddFontMemResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &faces);
  if (added == nullptr || faces == 0) {
    if (added != nullptr) RemoveFontMemResourceEx(added);
    throw FontError("Cannot open font file \"" + file + "\": it holds no face GDI can use");
  }
  return added;
}

// When the mapper did not give the face named, the first installed face of the
// table for the name and script takes its place; for Latin text with a name
// the table does not know, the mapper's choice stands.
void UseScriptFace(Font& font, const FontRequest& request) {
  FontInfo& info = font.state.info;
  const BYTE charset = static_cast<BYTE>(request.charset & 0xFF);
  for (const std::string& family : StandInFamilies(info.requested_name, font.script)) {
    SelectedFace face;
    if (!SelectFamily(font.chosen.dc, family, info.em_pixels, font.weight, charset, face)) continue;
    Release(font.chosen);
    font.chosen = face;
    info.script_face_found = true;
    return;
  }
  info.script_face_found = false;
  // Whether any face at all has the script's character set.
  if (font.script != Script::kLatin) info.script_covered = FaceListed(font.chosen.dc, L"", charset);
}

}  // namespace

FontPtr OpenFont(const FontRequest& request) {
  FontPtr font(new Font);
  FontInfo& info = font->state.info;
  font->state.color = request.color;
  info.em_pixels = EmPixelsForPoints(request.size_points);
  if (info.em_pixels < 1 || info.em_pixels > kMaxEmPixels) {
    throw FontError("Font size " + std::to_string(request.size_points) + " is out of range");
  }
  info.code_page = CodePageOfCharset(request.charset, request.code_pages);
  font->state.decoder = OpenCodePageDecoder(info.code_page);
  font->symbol = info.code_page == kSymbolCodePage;
  font->weight = request.bold ? kBoldWeight : kRegularWeight;
  font->script = ScriptOfCodePage(info.code_page);
  info.script = ScriptName(font->script);
  // The name goes to the wide calls: settings text is UTF-8 inside, whatever
  // the system's ANSI code page, and a localised face name is found by it.
  const std::wstring face_name = RequestedFaceName(request.name);
  info.requested_name =
      face_name.empty() ? request.name.substr(0, kMaxFaceNameBytes) : Utf8FromWide(face_name);
  if (!request.file.empty()) font->private_faces = AddFontFileFaces(request.file);
  const BYTE charset = static_cast<BYTE>(request.charset & 0xFF);
  LOGFONTW lf = Request(face_name, info.em_pixels, font->weight, charset);
  if (!Select(CreateFontIndirectW(&lf), font->chosen))
    throw FontError("No usable font found for \"" + request.name + "\"");
  const std::wstring face = TextFace(font->chosen.dc);
  if (face.empty()) throw FontError("No usable font found for \"" + request.name + "\"");
  info.from_file = !request.file.empty();
  info.named_face_installed =
      !face_name.empty() && FaceListed(font->chosen.dc, face_name, DEFAULT_CHARSET);
  info.named_face_used =
      info.named_face_installed && lstrcmpiW(face.c_str(), face_name.c_str()) == 0;
  if (!info.from_file && !info.named_face_used) UseScriptFace(*font, request);
  info.install_feature = SupplementalFontsFeature(font->script);
  info.install_brings_named =
      !info.install_feature.empty() && IsWindowsFaceOfScript(info.requested_name, font->script);
  TEXTMETRICW metrics{};
  info.family = Utf8FromWide(TextFace(font->chosen.dc));
  if (info.family.empty() || !GetTextMetricsW(font->chosen.dc, &metrics))
    throw FontError("No usable font found for \"" + request.name + "\"");
  info.ascent = metrics.tmAscent;
  info.descent = metrics.tmDescent;
  info.synthetic_bold = request.bold && !DesignedBold(font->chosen.dc);
  return font;
}

namespace {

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
  // A symbol character the face lacks is asked for by its byte.
  if (font.symbol && code_point >= 0xF000 && code_point <= 0xF0FF && !HasGlyph(font.chosen.dc, c)) {
    c = static_cast<WCHAR>(code_point - 0xF000);
  }
  return true;
}

// Leaves the glyph's coverage, scaled to 0-255, in font.scaled; false when GDI
// cannot give the glyph. what is a character, or a glyph index when format
// holds GGO_GLYPH_INDEX.
bool RenderGdiGlyph(Font& font, HDC dc, UINT what, UINT format, GLYPHMETRICS& gm,
                    Coverage& coverage) {
  format |= GGO_GRAY8_BITMAP;
  DWORD size = GetGlyphOutlineW(dc, what, format, &gm, 0, nullptr, &kIdentity);
  if (size == GDI_ERROR || size > kMaxGlyphBytes) return false;
  coverage = Coverage{};
  if (size == 0) return true;  // a blank glyph: advance only
  font.gray.resize(size);
  if (GetGlyphOutlineW(dc, what, format, &gm, size, font.gray.data(), &kIdentity) == GDI_ERROR)
    return false;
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
  const std::wstring name = WideName(family);
  HKEY key = nullptr;
  if (name.empty() ||
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSystemLinkKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return {};
  std::vector<std::string> names;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_MULTI_SZ || type == REG_SZ) && size > 0 && size <= kMaxFontLinkBytes) {
    std::vector<wchar_t> units(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(units.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(units.data()),
                         &got) == ERROR_SUCCESS &&
        (type == REG_MULTI_SZ || type == REG_SZ) && got <= units.size() * sizeof(wchar_t)) {
      std::u16string value(units.data(), units.data() + got / sizeof(wchar_t));
      names = LinkedFaceNames(value);
    }
  }
  RegCloseKey(key);
  return names;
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

}  // namespace talvo
