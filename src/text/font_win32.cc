// Fonts on Windows: GDI's own font mapper picks the face, as it did for the
// game's tools, and each glyph's coverage comes from GetGlyphOutlineW in 65
// gray levels, blended by the same code as on every system. ExtTextOutA is
// not used: its anti-aliasing follows the system's settings (under Wine only
// 15 levels), so the same coverage would not give the same pixels.
#include <windows.h>
// windows.h names its own DrawText for the A or W form; ours is text/font.h's.
#undef DrawText

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/errors.h"

#include "text/code_page.h"
#include "text/code_page_decoder.h"
#include "text/font.h"
#include "text/font_glyphs.h"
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

}  // namespace

struct Font {
  FontState state;  // GDI draws its own default glyph: nothing is counted in its stats
  bool symbol = false;
  HDC dc = nullptr;
  HFONT handle = nullptr;
  HGDIOBJ previous = nullptr;
  std::vector<uint8_t> gray;       // the last glyph's bitmap as GDI gives it
  std::vector<uint8_t> scaled;     // the same scaled to 0-255
  HANDLE private_faces = nullptr;  // a font file's faces, added for this run only
};

void FontCloser::operator()(Font* font) const {
  if (font == nullptr) return;
  if (font->dc != nullptr) {
    if (font->previous != nullptr) SelectObject(font->dc, font->previous);
    DeleteDC(font->dc);
  }
  if (font->handle != nullptr) DeleteObject(font->handle);
  if (font->private_faces != nullptr) RemoveFontMemResourceEx(font->private_faces);
  delete font;
}

FontState& StateOf(Font& font) { return font.state; }

const FontState& StateOf(const Font& font) { return font.state; }

namespace {

LOGFONTA Request(const FontRequest& request, int em_pixels) {
  LOGFONTA lf{};
  lf.lfHeight = -em_pixels;  // negative: the character height, without internal leading
  lf.lfWeight = request.bold ? kBoldWeight : kRegularWeight;
  lf.lfCharSet = static_cast<BYTE>(request.charset & 0xFF);
  lf.lfOutPrecision = OUT_TT_PRECIS;  // an outline face, whose glyphs GetGlyphOutline gives
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  std::string name = request.name.substr(0, kMaxFaceNameBytes);
  std::memcpy(lf.lfFaceName, name.data(), name.size());
  return lf;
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

}  // namespace

FontPtr OpenFont(const FontRequest& request) {
  FontPtr font(new Font);
  FontInfo& info = font->state.info;
  font->state.color = request.color;
  info.em_pixels = EmPixelsForPoints(request.size_points);
  if (info.em_pixels < 1 || info.em_pixels > kMaxEmPixels) {
    throw FontError("Font size " + std::to_string(request.size_points) + " is out of range");
  }
  info.code_page = CodePageOfCharset(request.charset);
  font->state.decoder = OpenCodePageDecoder(info.code_page);
  font->symbol = info.code_page == kSymbolCodePage;
  info.requested_name = request.name.substr(0, kMaxFaceNameBytes);
  if (!request.file.empty()) font->private_faces = AddFontFileFaces(request.file);
  LOGFONTA lf = Request(request, info.em_pixels);
  font->dc = CreateCompatibleDC(nullptr);
  if (font->dc == nullptr) throw FontError("Cannot create a device context for text");
  font->handle = CreateFontIndirectA(&lf);
  if (font->handle == nullptr) throw FontError("No usable font found for \"" + request.name + "\"");
  font->previous = SelectObject(font->dc, font->handle);
  char face[LF_FACESIZE] = {};
  TEXTMETRICA metrics{};
  if (font->previous == nullptr || GetTextFaceA(font->dc, sizeof face, face) == 0 ||
      !GetTextMetricsA(font->dc, &metrics)) {
    throw FontError("No usable font found for \"" + request.name + "\"");
  }
  info.family = face;
  info.from_file = !request.file.empty();
  info.named_face_used = lstrcmpiA(face, info.requested_name.c_str()) == 0;
  info.named_face_installed = info.named_face_used;
  info.ascent = metrics.tmAscent;
  info.descent = metrics.tmDescent;
  info.synthetic_bold = request.bold && !DesignedBold(font->dc);
  return font;
}

namespace {

const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

bool HasGlyph(HDC dc, WCHAR c) {
  WORD index = 0;
  return GetGlyphIndicesW(dc, &c, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1 && index != 0xFFFF;
}

// The UTF-16 unit GDI is asked for; false for a character outside the Basic
// Multilingual Plane, which GetGlyphOutlineW cannot name.
bool CharacterToAsk(const Font& font, uint32_t code_point, WCHAR& c) {
  if (code_point > 0xFFFF) return false;
  c = static_cast<WCHAR>(code_point);
  // A symbol character the face lacks is asked for by its byte.
  if (font.symbol && code_point >= 0xF000 && code_point <= 0xF0FF && !HasGlyph(font.dc, c)) {
    c = static_cast<WCHAR>(code_point - 0xF000);
  }
  return true;
}

// Leaves the glyph's coverage, scaled to 0-255, in font.scaled; false when GDI
// cannot give the glyph.
bool RenderGdiGlyph(Font& font, WCHAR c, GLYPHMETRICS& gm, Coverage& coverage) {
  DWORD size = GetGlyphOutlineW(font.dc, c, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity);
  if (size == GDI_ERROR || size > kMaxGlyphBytes) return false;
  coverage = Coverage{};
  if (size == 0) return true;  // a blank glyph: advance only
  font.gray.resize(size);
  if (GetGlyphOutlineW(font.dc, c, GGO_GRAY8_BITMAP, &gm, size, font.gray.data(), &kIdentity) ==
      GDI_ERROR)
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

}  // namespace

// GDI draws its own default glyph for a character the face lacks.
bool ChosenFaceHasGlyph(Font&, uint32_t) { return true; }

FaceSlot FindLendingFace(Font&, uint32_t) { return kNoFace; }

std::string LendingFamily(Font&, FaceSlot) { return std::string(); }

bool RenderGlyph(Font& font, FaceSlot, uint32_t code_point, GlyphImage& glyph) {
  WCHAR c = 0;
  GLYPHMETRICS gm{};
  if (!CharacterToAsk(font, code_point, c) || !RenderGdiGlyph(font, c, gm, glyph.coverage))
    return false;
  glyph.advance = gm.gmCellIncX;
  glyph.left = gm.gmptGlyphOrigin.x;
  glyph.top = gm.gmptGlyphOrigin.y;
  return true;
}

}  // namespace talvo
