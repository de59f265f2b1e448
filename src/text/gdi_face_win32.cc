#include "text/gdi_face.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/errors.h"

#include "os/wide_text.h"

#include "text/font_glyphs.h"

namespace talvo {

namespace {

// The OS/2 table (its tag as GetFontData takes it) and the big-endian
// usWeightClass in it.
constexpr DWORD kOs2Table = 0x322F534F;  // "OS/2"
constexpr DWORD kWeightClassOffset = 4;
constexpr int kSemiBoldWeight = FW_SEMIBOLD;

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

// Whether the face chosen was designed bold; GDI emboldens a regular one.
// The face's own weight class says so (the text metrics give the weight
// asked for), as on Linux: semi-bold and heavier count as bold.
bool DesignedBold(HDC dc) {
  uint8_t weight[2] = {};
  if (GetFontData(dc, kOs2Table, kWeightClassOffset, weight, sizeof weight) != sizeof weight)
    return false;
  return (weight[0] << 8 | weight[1]) >= kSemiBoldWeight;
}

// When the mapper did not give the face named, the first installed face of the
// table for the name and script takes its place; for Latin text with a name
// the table does not know, the mapper's choice stands.
void UseScriptFace(const FontRequest& request, Script script, LONG weight, FontInfo& info,
                   SelectedFace& chosen) {
  const BYTE charset = static_cast<BYTE>(request.charset & 0xFF);
  for (const std::string& family : StandInFamilies(info.requested_name, script)) {
    SelectedFace face;
    if (!SelectFamily(chosen.dc, family, info.em_pixels, weight, charset, face)) continue;
    Release(chosen);
    chosen = face;
    info.script_face_found = true;
    return;
  }
  info.script_face_found = false;
  // Whether any face at all has the script's character set.
  if (script != Script::kLatin) info.script_covered = FaceListed(chosen.dc, L"", charset);
}

}  // namespace

void Release(SelectedFace& face) {
  if (face.dc != nullptr) {
    if (face.previous != nullptr) SelectObject(face.dc, face.previous);
    DeleteDC(face.dc);
  }
  if (face.handle != nullptr) DeleteObject(face.handle);
  face = SelectedFace{};
}

std::wstring TextFace(HDC dc) {
  wchar_t face[LF_FACESIZE] = {};
  int length = GetTextFaceW(dc, LF_FACESIZE, face);
  return length > 0 ? std::wstring(face) : std::wstring();
}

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

void ChooseGdiFace(const FontRequest& request, Script script, LONG weight, FontInfo& info,
                   SelectedFace& chosen) {
  // The name goes to the wide calls: settings text is UTF-8 inside, whatever
  // the system's ANSI code page, and a localised face name is found by it.
  const std::wstring face_name = RequestedFaceName(request.name);
  info.requested_name =
      face_name.empty() ? request.name.substr(0, kMaxFaceNameBytes) : Utf8FromWide(face_name);
  const BYTE charset = static_cast<BYTE>(request.charset & 0xFF);
  LOGFONTW lf = Request(face_name, info.em_pixels, weight, charset);
  if (!Select(CreateFontIndirectW(&lf), chosen))
    throw FontError("No usable font found for \"" + request.name + "\"");
  const std::wstring face = TextFace(chosen.dc);
  if (face.empty()) throw FontError("No usable font found for \"" + request.name + "\"");
  info.from_file = !request.file.empty();
  info.named_face_installed =
      !face_name.empty() && FaceListed(chosen.dc, face_name, DEFAULT_CHARSET);
  info.named_face_used =
      info.named_face_installed && lstrcmpiW(face.c_str(), face_name.c_str()) == 0;
  if (!info.from_file && !info.named_face_used)
    UseScriptFace(request, script, weight, info, chosen);
  info.install_feature = SupplementalFontsFeature(script);
  info.install_brings_named =
      !info.install_feature.empty() && IsWindowsFaceOfScript(info.requested_name, script);
  TEXTMETRICW metrics{};
  info.family = Utf8FromWide(TextFace(chosen.dc));
  if (info.family.empty() || !GetTextMetricsW(chosen.dc, &metrics))
    throw FontError("No usable font found for \"" + request.name + "\"");
  info.ascent = metrics.tmAscent;
  info.descent = metrics.tmDescent;
  info.synthetic_bold = request.bold && !DesignedBold(chosen.dc);
}

}  // namespace talvo
