// The face table. Windows' font mapper weighs a font's character set above its
// face name; on Linux a missing Windows face must likewise give way to a face
// made for the script, because fontconfig's general match for a language may
// pick a face of another region (Chinese glyph forms for Japanese text).
#include "text/face_table.h"

#include <initializer_list>

namespace talvo {

namespace {

// How a face is drawn; a face name of another script is replaced by one of
// the same design in the script asked for.
enum class Design { kSans, kSerif, kKai };

struct ScriptFaces {
  Script script;
  std::initializer_list<const char*> sans;
  std::initializer_list<const char*> serif;
  std::initializer_list<const char*> kai;
};

// Best first: the script's Windows faces (on Windows the faces a settings file
// names; elsewhere seldom installed), the region's own Noto/Source Han face,
// then the faces that distributions ship for the script, then faces that
// merely cover it.
const ScriptFaces kScriptFaces[] = {
    {Script::kJapanese,
     {"MS Gothic", "MS PGothic", "MS UI Gothic", "Meiryo", "Yu Gothic", "Noto Sans CJK JP",
      "Noto Sans JP", "Source Han Sans JP", "IPAGothic", "IPAexGothic", "VL Gothic", "TakaoGothic",
      "IPAPGothic", "TakaoPGothic"},
     {"MS Mincho", "MS PMincho", "Yu Mincho", "Noto Serif CJK JP", "Noto Serif JP",
      "Source Han Serif JP", "IPAMincho", "IPAexMincho", "TakaoMincho", "IPAPMincho",
      "TakaoPMincho"},
     {}},
    {Script::kKorean,
     {"Gulim", "Dotum", "Malgun Gothic", "Noto Sans CJK KR", "Noto Sans KR", "Source Han Sans KR",
      "NanumGothic", "NanumBarunGothic", "UnDotum", "Baekmuk Gulim", "Baekmuk Dotum"},
     {"Batang", "Gungsuh", "Noto Serif CJK KR", "Noto Serif KR", "Source Han Serif KR",
      "NanumMyeongjo", "UnBatang", "Baekmuk Batang"},
     {}},
    // A Ming face of the region comes before a Hei face of another: glyph forms
    // matter more to a reader than the stroke style.
    {Script::kTraditionalChinese,
     {"Microsoft JhengHei", "Noto Sans CJK TC", "Noto Sans TC", "Source Han Sans TC",
      "Source Han Sans TW", "AR PL UMing TW", "AR PL UKai TW", "WenQuanYi Zen Hei",
      "WenQuanYi Micro Hei", "Droid Sans Fallback"},
     {"MingLiU", "PMingLiU", "MingLiU_HKSCS", "Noto Serif CJK TC", "Noto Serif TC",
      "Source Han Serif TC", "Source Han Serif TW", "AR PL UMing TW", "AR PL Mingti2L Big5",
      "AR PL New Sung"},
     {"DFKai-SB", "AR PL UKai TW", "AR PL KaitiM Big5"}},
    {Script::kSimplifiedChinese,
     {"SimHei", "Microsoft YaHei", "Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC",
      "Source Han Sans CN", "WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "Droid Sans Fallback",
      "AR PL UMing CN"},
     {"SimSun", "NSimSun", "Noto Serif CJK SC", "Noto Serif SC", "Source Han Serif SC",
      "Source Han Serif CN", "AR PL UMing CN", "AR PL SungtiL GB"},
     {"KaiTi", "AR PL UKai CN", "AR PL KaitiM GB"}},
};

struct WindowsFace {
  std::initializer_list<const char*> names;  // English name, then the localised one
  Script script;
  Design design;
  // Faces that match this one more closely than its design's list (a
  // proportional face for a proportional one), tried first. For Latin faces
  // these are all the stand-ins.
  std::initializer_list<const char*> closest;
};

const WindowsFace kWindowsFaces[] = {
    {{"MS Gothic", "ＭＳ ゴシック"}, Script::kJapanese, Design::kSans, {}},
    {{"MS PGothic", "ＭＳ Ｐゴシック"},
     Script::kJapanese,
     Design::kSans,
     {"IPAPGothic", "TakaoPGothic"}},
    {{"MS UI Gothic"}, Script::kJapanese, Design::kSans, {"IPAPGothic", "TakaoPGothic"}},
    {{"Meiryo", "メイリオ"}, Script::kJapanese, Design::kSans, {}},
    {{"Meiryo UI"}, Script::kJapanese, Design::kSans, {}},
    {{"Yu Gothic", "游ゴシック"}, Script::kJapanese, Design::kSans, {}},
    {{"Yu Gothic UI"}, Script::kJapanese, Design::kSans, {}},
    {{"MS Mincho", "ＭＳ 明朝"}, Script::kJapanese, Design::kSerif, {}},
    {{"MS PMincho", "ＭＳ Ｐ明朝"},
     Script::kJapanese,
     Design::kSerif,
     {"IPAPMincho", "TakaoPMincho"}},
    {{"Yu Mincho", "游明朝"}, Script::kJapanese, Design::kSerif, {}},
    {{"Gulim", "굴림"}, Script::kKorean, Design::kSans, {}},
    {{"GulimChe", "굴림체"}, Script::kKorean, Design::kSans, {"NanumGothicCoding"}},
    {{"Dotum", "돋움"}, Script::kKorean, Design::kSans, {}},
    {{"DotumChe", "돋움체"}, Script::kKorean, Design::kSans, {"NanumGothicCoding"}},
    {{"Malgun Gothic", "맑은 고딕"}, Script::kKorean, Design::kSans, {"NanumBarunGothic"}},
    {{"Batang", "바탕"}, Script::kKorean, Design::kSerif, {}},
    {{"BatangChe", "바탕체"}, Script::kKorean, Design::kSerif, {}},
    {{"Gungsuh", "궁서"}, Script::kKorean, Design::kSerif, {}},
    {{"GungsuhChe", "궁서체"}, Script::kKorean, Design::kSerif, {}},
    {{"MingLiU", "細明體"}, Script::kTraditionalChinese, Design::kSerif, {}},
    {{"PMingLiU", "新細明體"}, Script::kTraditionalChinese, Design::kSerif, {}},
    {{"MingLiU_HKSCS", "細明體_HKSCS"},
     Script::kTraditionalChinese,
     Design::kSerif,
     {"Noto Serif CJK HK", "AR PL UMing HK"}},
    {{"Microsoft JhengHei", "微軟正黑體"}, Script::kTraditionalChinese, Design::kSans, {}},
    {{"DFKai-SB", "標楷體"}, Script::kTraditionalChinese, Design::kKai, {}},
    {{"SimSun", "宋体"}, Script::kSimplifiedChinese, Design::kSerif, {}},
    {{"NSimSun", "新宋体"}, Script::kSimplifiedChinese, Design::kSerif, {}},
    {{"SimSun-ExtB"}, Script::kSimplifiedChinese, Design::kSerif, {}},
    {{"FangSong", "仿宋"}, Script::kSimplifiedChinese, Design::kSerif, {}},
    {{"FangSong_GB2312", "仿宋_GB2312"}, Script::kSimplifiedChinese, Design::kSerif, {}},
    {{"SimHei", "黑体"}, Script::kSimplifiedChinese, Design::kSans, {}},
    {{"Microsoft YaHei", "微软雅黑"}, Script::kSimplifiedChinese, Design::kSans, {}},
    {{"KaiTi", "楷体"}, Script::kSimplifiedChinese, Design::kKai, {}},
    {{"KaiTi_GB2312", "楷体_GB2312"}, Script::kSimplifiedChinese, Design::kKai, {}},
    {{"Tahoma", "Verdana", "Segoe UI", "Microsoft Sans Serif", "MS Sans Serif"},
     Script::kLatin,
     Design::kSans,
     {"Tahoma", "Segoe UI", "Arial", "DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"}},
    // Liberation and the Chrome OS faces have the metrics of these three.
    {{"Arial"},
     Script::kLatin,
     Design::kSans,
     {"Liberation Sans", "Arimo", "Tahoma", "Segoe UI", "DejaVu Sans", "Noto Sans", "FreeSans"}},
    {{"Times New Roman"},
     Script::kLatin,
     Design::kSerif,
     {"Liberation Serif", "Tinos", "DejaVu Serif", "Noto Serif", "FreeSerif"}},
    {{"Courier New"},
     Script::kLatin,
     Design::kSans,
     {"Liberation Mono", "Cousine", "DejaVu Sans Mono", "Noto Sans Mono", "FreeMono"}},
};

const ScriptFaces* FacesOf(Script script) {
  for (const ScriptFaces& faces : kScriptFaces) {
    if (faces.script == script) return &faces;
  }
  return nullptr;
}

const WindowsFace* FindWindowsFace(const std::string& name) {
  for (const WindowsFace& face : kWindowsFaces) {
    for (const char* known : face.names) {
      if (SameFamilyName(name, known)) return &face;
    }
  }
  return nullptr;
}

void AddOnce(std::vector<std::string>& families, const char* family) {
  for (const std::string& known : families) {
    if (known == family) return;
  }
  families.push_back(family);
}

void AddAll(std::vector<std::string>& families, std::initializer_list<const char*> list) {
  for (const char* family : list) AddOnce(families, family);
}

// A design's list, then the script's plainer designs, so that every face of
// the script is tried before fontconfig's match.
void AddDesign(std::vector<std::string>& families, const ScriptFaces& faces, Design design) {
  if (design == Design::kKai) AddAll(families, faces.kai);
  if (design != Design::kSans) AddAll(families, faces.serif);
  AddAll(families, faces.sans);
  AddAll(families, faces.serif);
  AddAll(families, faces.kai);
}

}  // namespace

Script ScriptOfCodePage(int code_page) {
  switch (code_page) {
    case 932: return Script::kJapanese;
    case 949:
    case 1361: return Script::kKorean;
    case 950: return Script::kTraditionalChinese;
    case 936: return Script::kSimplifiedChinese;
    default: return Script::kLatin;
  }
}

const char* ScriptName(Script script) {
  switch (script) {
    case Script::kJapanese: return "Japanese";
    case Script::kKorean: return "Korean";
    case Script::kTraditionalChinese: return "Traditional Chinese";
    case Script::kSimplifiedChinese: return "Simplified Chinese";
    case Script::kLatin: break;
  }
  return "Latin";
}

const char* FacePackageForScript(Script script) {
  switch (script) {
    case Script::kJapanese: return "fonts-ipafont-gothic";
    case Script::kKorean: return "fonts-nanum";
    case Script::kTraditionalChinese: return "fonts-arphic-uming";
    case Script::kSimplifiedChinese: return "fonts-wqy-zenhei";
    case Script::kLatin: break;
  }
  return "";
}

const char* FamilyOfFacePackage(Script script) {
  switch (script) {
    case Script::kJapanese: return "IPAGothic";
    case Script::kKorean: return "NanumGothic";
    case Script::kTraditionalChinese: return "AR PL UMing TW";
    case Script::kSimplifiedChinese: return "WenQuanYi Zen Hei";
    case Script::kLatin: break;
  }
  return "";
}

const char* SupplementalFontsFeature(Script script) {
  switch (script) {
    case Script::kJapanese: return "Japanese Supplemental Fonts";
    case Script::kKorean: return "Korean Supplemental Fonts";
    case Script::kTraditionalChinese: return "Chinese (Traditional) Supplemental Fonts";
    case Script::kSimplifiedChinese: return "Chinese (Simplified) Supplemental Fonts";
    case Script::kLatin: break;
  }
  return "";
}

bool IsWindowsFaceOfScript(const std::string& name, Script script) {
  const WindowsFace* face = FindWindowsFace(name);
  return face != nullptr && face->script == script;
}

std::vector<std::string> StandInFamilies(const std::string& name, Script script) {
  std::vector<std::string> families;
  const WindowsFace* face = FindWindowsFace(name);
  const ScriptFaces* faces = FacesOf(script);
  if (faces == nullptr) {  // Latin: a known name keeps its own stand-ins
    if (face != nullptr) {
      AddAll(families, face->closest);
      if (const ScriptFaces* own = FacesOf(face->script)) AddDesign(families, *own, face->design);
    }
    return families;
  }
  if (face != nullptr && face->script == script) AddAll(families, face->closest);
  AddDesign(families, *faces, face != nullptr ? face->design : Design::kSans);
  return families;
}

std::vector<std::string> ScriptFamilies(Script script) {
  std::vector<std::string> families;
  if (const ScriptFaces* faces = FacesOf(script)) AddDesign(families, *faces, Design::kSans);
  return families;
}

std::vector<std::string> OtherScriptFamilies(Script script) {
  std::vector<std::string> families;
  for (const WindowsFace& face : kWindowsFaces) {
    if (face.script != Script::kLatin) continue;
    AddOnce(families, *face.names.begin());
    AddAll(families, face.closest);
  }
  for (const ScriptFaces& faces : kScriptFaces) {
    if (faces.script != script) AddDesign(families, faces, Design::kSans);
  }
  return families;
}

bool SameFamilyName(const std::string& a, const std::string& b) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  size_t i = 0, j = 0;
  for (;;) {
    while (i < a.size() && blank(a[i])) ++i;
    while (j < b.size() && blank(b[j])) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (lower(a[i]) != lower(b[j])) return false;
    ++i;
    ++j;
  }
}

}  // namespace talvo
