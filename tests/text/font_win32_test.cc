// The face for the script and the per-character fallback on Windows, checked
// against the faces the test prefix has: the IPA, Nanum, AR PL and WenQuanYi
// families, visible to GDI by their family names.
#include "text/font.h"

#include <windows.h>
// windows.h names its own DrawText for the A or W form; ours is text/font.h's.
#undef DrawText

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/face_table.h"
#include "text/font_test_canvas.h"

#include "support/test_support.h"

namespace talvo {
namespace {

using namespace font_test;

bool Contains(const std::vector<std::string>& families, const std::string& family) {
  return std::any_of(families.begin(), families.end(),
                     [&](const std::string& known) { return SameFamilyName(known, family); });
}

const std::string kSummation = "\x87\x94";  // U+2211 in Shift-JIS, which the IPA faces lack

// A Windows face name that the machine lacks draws with a face of the table
// for the script, not with the mapper's guess (a Chinese Ming face for
// Japanese text): exactly as that face draws when named itself.
TEST(FaceForScript, WindowsNamesDrawWithTheScriptsInstalledFace) {
  struct Case {
    const char* name;
    int charset;
    Script script;
    std::string bytes;
  } cases[] = {
      {"MS Gothic", 128, Script::kJapanese, "\x8D\x9C"},          // bone
      {"MS Mincho", 128, Script::kJapanese, "\x82\xA0"},          // hiragana a
      {"Gulim", 129, Script::kKorean, "\xC7\xD1"},                // han
      {"MingLiU", 136, Script::kTraditionalChinese, "\xB0\xA9"},  // bone
  };
  for (const Case& k : cases) {
    FontPtr font = Open(k.name, k.charset);
    const FontInfo& info = GetFontInfo(*font);
    EXPECT_FALSE(info.named_face_installed) << k.name;
    EXPECT_FALSE(info.named_face_used) << k.name;
    EXPECT_TRUE(info.script_face_found) << k.name;
    EXPECT_EQ(info.script, ScriptName(k.script));
    EXPECT_TRUE(Contains(StandInFamilies(k.name, k.script), info.family))
        << k.name << ": " << info.family;
    EXPECT_TRUE(Contains(ScriptFamilies(k.script), info.family)) << k.name << ": " << info.family;
    Canvas drawn = Render(*font, k.bytes, 64, 64);
    EXPECT_GT(InkOf(drawn).count, 50) << k.name;
    FontPtr named = Open(info.family, k.charset);
    EXPECT_TRUE(GetFontInfo(*named).named_face_used) << info.family;
    EXPECT_EQ(drawn.bytes, Render(*named, k.bytes, 64, 64).bytes) << k.name << " " << info.family;
    EXPECT_EQ(GetFontRunStats(*font).fallback_characters, 0) << k.name;
    EXPECT_EQ(GetFontRunStats(*font).missing_characters, 0) << k.name;
  }
  // The test prefix has the IPA Gothic faces for Japanese text.
  EXPECT_EQ(GetFontInfo(*Open("MS Gothic", 128)).family.rfind("IPA", 0), 0u);
}

// A face named by its localised name, in UTF-8 as the settings' text is kept,
// is found by that name and used, whatever the system's ANSI code page.
TEST(FaceByName, LocalisedNamesNameTheirFaces) {
  struct Case {
    const char* name;
    int charset;
  } cases[] = {
      {u8"IPAゴシック", 128},
      {u8"나눔고딕", 129},
      {u8"文泉驛正黑", 136},
  };
  for (const Case& k : cases) {
    FontPtr font = Open(k.name, k.charset);
    const FontInfo& info = GetFontInfo(*font);
    EXPECT_TRUE(info.named_face_installed) << k.name;
    EXPECT_TRUE(info.named_face_used) << k.name;
    EXPECT_EQ(info.requested_name, k.name);
    EXPECT_TRUE(SameFamilyName(info.family, k.name)) << info.family;
  }
}

// A face name keeps its first 31 UTF-16 units, as a LOGFONT holds them,
// without cutting a surrogate pair in two.
TEST(FaceByName, LongNamesKeepWholeCharacters) {
  std::string thirty;  // 30 characters of one unit and three bytes each
  for (int i = 0; i < 30; ++i) thirty += u8"字";
  const std::string forty = thirty + thirty.substr(0, 30);
  const std::string thirty_one = thirty + u8"字";
  const std::string twenty_nine_and_pair = thirty.substr(0, thirty.size() - 3) + u8"\U0001F600";
  const struct {
    std::string name;
    std::string kept;
  } cases[] = {
      {forty, thirty_one},
      {twenty_nine_and_pair, twenty_nine_and_pair},  // 31 units: all of it
      {thirty + u8"\U0001F600字", thirty},           // the pair would be units 31 and 32
      {thirty + u8"字\U0001F600", thirty_one},
  };
  for (const auto& k : cases)
    EXPECT_EQ(GetFontInfo(*Open(k.name, 1)).requested_name, k.kept) << k.name;
}

// The pixels of a canvas inside its ink's box, so that glyphs placed on
// different baselines compare.
std::vector<uint8_t> InkPixels(const Canvas& c) {
  Ink ink = InkOf(c, 0);
  std::vector<uint8_t> pixels;
  for (int y = ink.top; y <= ink.bottom; ++y) {
    for (int x = ink.left; x <= ink.right; ++x) pixels.push_back(c.At(x, y)[1]);
  }
  return pixels;
}

// A character the chosen face lacks is drawn from a face that has it, exactly
// as that face draws it, and reported.
TEST(FaceFallback, AMissingCharacterIsLentAndReported) {
  FontPtr font = Open("MS Gothic", 128);
  const std::string chosen = GetFontInfo(*font).family;
  Canvas c = MakeCanvas(200, 64, 0);
  DrawText(c.View(), *font, kBlack, 0, 0, "A" + kSummation + "A" + kSummation);
  const FontRunStats& stats = GetFontRunStats(*font);
  EXPECT_EQ(stats.fallback_characters, 2);
  EXPECT_EQ(stats.missing_characters, 0);
  EXPECT_EQ(stats.first_fallback, (std::vector<uint32_t>{0x2211}));
  ASSERT_EQ(stats.fallback_families.size(), 1u);
  const std::string lender = stats.fallback_families[0];
  EXPECT_FALSE(SameFamilyName(lender, chosen));
  Canvas lent = Render(*font, kSummation, 64, 64);
  EXPECT_GT(InkOf(lent).count, 50);
  // The lender named itself, reading the same bytes in the same code page.
  FontPtr own = Open(lender, 1, false, kWhite, SystemCodePagesFor("932", ""));
  ASSERT_TRUE(GetFontInfo(*own).named_face_used) << lender;
  Canvas direct = Render(*own, kSummation, 64, 64);
  EXPECT_EQ(GetFontRunStats(*own).fallback_characters, 0);
  EXPECT_EQ(InkPixels(lent), InkPixels(direct)) << lender;
}

int CALLBACK CollectFamily(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM families) {
  reinterpret_cast<std::vector<std::wstring>*>(families)->push_back(lf->lfFaceName);
  return 1;
}

// Whether any face the system lists has a glyph for the character.
bool AnyInstalledFaceHas(WCHAR c) {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTW all{};
  all.lfCharSet = DEFAULT_CHARSET;
  std::vector<std::wstring> families;
  EnumFontFamiliesExW(dc, &all, CollectFamily, reinterpret_cast<LPARAM>(&families), 0);
  bool found = false;
  for (const std::wstring& family : families) {
    HFONT face =
        CreateFontW(-48, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, family.c_str());
    HGDIOBJ previous = SelectObject(dc, face);
    WORD index = 0xFFFF;
    found =
        GetGlyphIndicesW(dc, &c, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1 && index != 0xFFFF;
    SelectObject(dc, previous);
    DeleteObject(face);
    if (found) break;
  }
  DeleteDC(dc);
  return found;
}

// The .notdef box only where no installed face has the character; counted,
// and the first few distinct ones listed. The characters are Thai letters
// that no face the system lists has, whatever fonts the machine holds (the
// test prefix has no Thai face; the face GDI maps Thai text to may be any).
TEST(FaceFallback, ACharacterNoFaceHasIsCounted) {
  FontPtr font = Open("DejaVu Sans", 222);
  std::vector<uint32_t> nowhere;
  std::string bytes;
  for (int byte = 0xA1; byte <= 0xDA; ++byte) {  // U+0E01 ... in code page 874
    const uint32_t c = 0xE01 + static_cast<uint32_t>(byte - 0xA1);
    if (AnyInstalledFaceHas(static_cast<WCHAR>(c))) continue;
    nowhere.push_back(c);
    bytes += static_cast<char>(byte);
  }
  ASSERT_GT(nowhere.size(), kMaxListedCharacters) << "installed faces have the Thai letters";
  Canvas c = Render(*font, bytes + bytes, 64, 64);
  const FontRunStats& stats = GetFontRunStats(*font);
  EXPECT_EQ(stats.missing_characters, static_cast<int64_t>(2 * nowhere.size()));
  EXPECT_EQ(stats.fallback_characters, 0);
  nowhere.resize(kMaxListedCharacters);
  EXPECT_EQ(stats.first_missing, nowhere);
  EXPECT_GT(InkOf(Render(*font, bytes.substr(0, 1), 64, 64)).count, 0);  // the box
}

// A face's font links lend before the table's faces. The link is made for
// this test on a face that no other test opens by name, and removed after.
TEST(FaceFallback, FontLinksLendFirst) {
  const wchar_t* key_path =
      L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
  const wchar_t* face = L"IPAPGothic";
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_path, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    GTEST_SKIP() << "the system's font links cannot be written here";
  if (RegQueryValueExW(key, face, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
    RegCloseKey(key);
    GTEST_SKIP() << "IPAPGothic has font links of its own here";
  }
  const wchar_t links[] = L"NOSUCHFILE.TTF,No Such Face\0uming.ttc,AR PL UMing TW,128,96\0";
  ASSERT_EQ(RegSetValueExW(key, face, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(links),
                           sizeof links),
            ERROR_SUCCESS);
  FontPtr font = Open("IPAPGothic", 128);
  Render(*font, kSummation, 64, 64);
  RegDeleteValueW(key, face);
  RegCloseKey(key);
  ASSERT_TRUE(GetFontInfo(*font).named_face_used);
  const FontRunStats& stats = GetFontRunStats(*font);
  EXPECT_EQ(stats.fallback_families, std::vector<std::string>{"AR PL UMing TW"});
  // Without the link the same character comes from another face.
  FontPtr unlinked = Open("IPAPGothic", 128);
  Render(*unlinked, kSummation, 64, 64);
  ASSERT_EQ(GetFontRunStats(*unlinked).fallback_families.size(), 1u);
  EXPECT_NE(GetFontRunStats(*unlinked).fallback_families[0], "AR PL UMing TW");
}

}  // namespace
}  // namespace talvo
