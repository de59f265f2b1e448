// Finding faces with fontconfig. One sorted list of every installed face, made
// once a run for the text's language and weight, serves the choice of the face
// by name, the face table's stand-ins and the order of the faces that lend
// glyphs; their character sets come with it, so finding a lender for a
// character opens no font file.
#include "text/face_lookup.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "base/errors.h"

#include "text/code_page.h"
#include "text/face_table.h"

namespace talvo {

struct InstalledFaces {
  std::string language;
  Script script = Script::kLatin;
  bool bold = false;
  bool any_face_will_do = false;  // Latin and symbol text keep the named face
  FcFontSet* sorted = nullptr;    // every installed face, nearest first
  struct Lender {
    FaceChoice face;
    const FcCharSet* charset = nullptr;  // owned by its pattern in sorted
  };
  std::vector<Lender> lenders;
};

void InstalledFacesCloser::operator()(InstalledFaces* faces) const {
  if (faces == nullptr) return;
  if (faces->sorted != nullptr) FcFontSetDestroy(faces->sorted);
  delete faces;
}

namespace {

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

FcPattern* RequestPattern(const std::string& family, const std::string& language, bool bold) {
  // fontconfig loads its configuration once and keeps some of it where a leak
  // checker cannot see it; releasing all of it at exit keeps such checks clean.
  static const bool release_at_exit = std::atexit(ReleaseFontLookup) == 0;
  (void)release_at_exit;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) throw FontError("Cannot look up fonts: out of memory");
  if (!family.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

FcFontSet* SortFaces(const std::string& family, const std::string& language, bool bold) {
  FcPatternHolder request{RequestPattern(family, language, bold)};
  FcResult result = FcResultNoMatch;
  return FcFontSort(nullptr, request.pattern, FcFalse, nullptr, &result);
}

int FaceCount(const FcFontSet* set) { return set != nullptr ? set->nfont : 0; }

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
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);  // a weight range reads as regular
  choice.bold_face = weight >= FC_WEIGHT_DEMIBOLD;
  return true;
}

// Any of the face's family names, its localised ones included.
bool HasFamily(FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (SameFamilyName(reinterpret_cast<const char*>(name), family)) return true;
  }
  return false;
}

FcLangResult LanguageCoverage(FcPattern* font, const std::string& language) {
  FcLangSet* languages = nullptr;
  if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch)
    return FcLangDifferentLang;
  return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language.c_str()));
}

bool Covers(const InstalledFaces& faces, FcPattern* font) {
  return faces.any_face_will_do || LanguageCoverage(font, faces.language) == FcLangEqual;
}

// The installed face of a family that suits the request best, if any.
FcPattern* FindFamily(const InstalledFaces& faces, const std::string& family, FaceChoice& choice) {
  for (int i = 0; i < FaceCount(faces.sorted); ++i) {
    FcPattern* font = faces.sorted->fonts[i];
    if (HasFamily(font, family) && Usable(font, choice)) return font;
  }
  return nullptr;
}

// fontconfig's own match for the name: the best face that covers the
// language (the same territory before another one), or the best face of all
// when none does or when any face will do.
FaceChoice GeneralMatch(const InstalledFaces& faces, const std::string& name) {
  FcFontSetHolder sorted{SortFaces(name, faces.language, faces.bold)};
  std::optional<FaceChoice> best, other_territory;
  for (int i = 0; i < FaceCount(sorted.set); ++i) {
    FcPattern* font = sorted.set->fonts[i];
    FaceChoice candidate;
    if (!Usable(font, candidate)) continue;
    if (!best) best = candidate;
    if (faces.any_face_will_do) break;
    FcLangResult coverage = LanguageCoverage(font, faces.language);
    if (coverage == FcLangEqual) return candidate;
    if (coverage == FcLangDifferentTerritory && !other_territory) other_territory = candidate;
  }
  if (!best) throw FontError("No usable font found for \"" + name + "\"");
  return other_territory ? *other_territory : *best;
}

bool SameFace(const FaceChoice& a, const FaceChoice& b) {
  return a.file == b.file && a.index == b.index;
}

}  // namespace

InstalledFacesPtr ListInstalledFaces(int code_page, bool bold) {
  InstalledFacesPtr faces(new InstalledFaces);
  faces->language = LanguageOfCodePage(code_page);
  faces->script = ScriptOfCodePage(code_page);
  faces->bold = bold;
  faces->any_face_will_do = code_page == kSymbolCodePage || faces->language == "en";
  faces->sorted = SortFaces("", faces->language, bold);
  if (faces->sorted == nullptr) throw FontError("Cannot list the installed fonts");
  return faces;
}

FaceLookup ChooseFace(InstalledFaces& faces, const std::string& name) {
  FaceLookup lookup;
  lookup.script_covered = faces.any_face_will_do;
  for (int i = 0; i < FaceCount(faces.sorted) && !lookup.script_covered; ++i) {
    FaceChoice unused;
    FcPattern* font = faces.sorted->fonts[i];
    lookup.script_covered = Usable(font, unused) && Covers(faces, font);
  }
  if (!name.empty()) {
    FcPattern* named = FindFamily(faces, name, lookup.face);
    lookup.named_face_installed = named != nullptr;
    if (named != nullptr && Covers(faces, named)) {
      lookup.named_face_used = true;
      lookup.script_face_found = true;
      return lookup;
    }
  }
  for (const std::string& family : StandInFamilies(name, faces.script)) {
    FaceChoice choice;
    FcPattern* font = FindFamily(faces, family, choice);
    if (font != nullptr && Covers(faces, font)) {
      lookup.face = choice;
      lookup.script_face_found = true;
      return lookup;
    }
  }
  lookup.face = GeneralMatch(faces, name);
  return lookup;
}

void OrderFallbackFaces(InstalledFaces& faces, const std::string& name, const FaceChoice& chosen) {
  std::vector<std::string> families = StandInFamilies(name, faces.script);
  for (std::string& family : ScriptFamilies(faces.script)) {
    if (std::find(families.begin(), families.end(), family) == families.end())
      families.push_back(family);
  }
  // Rank: a family of the table by its place, then faces that cover the
  // language, then all others; fontconfig's order within a rank.
  struct Ranked {
    size_t rank;
    InstalledFaces::Lender lender;
  };
  std::vector<Ranked> ranked;
  for (int i = 0; i < FaceCount(faces.sorted); ++i) {
    FcPattern* font = faces.sorted->fonts[i];
    Ranked entry;
    FcCharSet* charset = nullptr;
    if (!Usable(font, entry.lender.face) || SameFace(entry.lender.face, chosen)) continue;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) continue;
    entry.lender.charset = charset;
    entry.rank = families.size() + (LanguageCoverage(font, faces.language) == FcLangEqual ? 0 : 1);
    for (size_t f = 0; f < families.size(); ++f) {
      if (HasFamily(font, families[f])) {
        entry.rank = f;
        break;
      }
    }
    ranked.push_back(entry);
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
  faces.lenders.clear();
  for (const Ranked& entry : ranked) faces.lenders.push_back(entry.lender);
}

size_t FallbackFaceCount(const InstalledFaces& faces) { return faces.lenders.size(); }

const FaceChoice& FallbackFaceAt(const InstalledFaces& faces, size_t place) {
  return faces.lenders[place].face;
}

size_t NextFallbackFace(const InstalledFaces& faces, uint32_t code_point, size_t from) {
  for (size_t i = from; i < faces.lenders.size(); ++i) {
    if (FcCharSetHasChar(faces.lenders[i].charset, code_point)) return i;
  }
  return faces.lenders.size();
}

}  // namespace talvo
