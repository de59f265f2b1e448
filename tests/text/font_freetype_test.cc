// The face for the script, fallback faces and font files, checked against the
// faces the test setup installs and against FreeType itself.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>

#include "text/font.h"
#include FT_FREETYPE_H
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "base/errors.h"

#include "text/face_table.h"
#include "text/font_test_canvas.h"

namespace talvo {
namespace {

using namespace font_test;

// A glyph rendered with FreeType alone, straight from a face's file, where
// DrawText would put it at (0, 0): white on black, so each pixel is the
// glyph's coverage. Glyph 0 is the .notdef box.
Canvas DirectRender(const std::string& file, int index, int ascent, uint32_t code_point, int width,
                    int height, bool notdef = false) {
  Canvas c = MakeCanvas(width, height, 0);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Face(library, file.c_str(), index, &face), 0) << file;
  if (face == nullptr) {
    FT_Done_FreeType(library);
    return c;
  }
  FT_Set_Pixel_Sizes(face, 48, 48);
  FT_UInt glyph = notdef ? 0 : FT_Get_Char_Index(face, code_point);
  EXPECT_TRUE(notdef || glyph != 0) << file << " lacks U+" << std::hex << code_point;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0 &&
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned col = 0; col < bitmap.width; ++col) {
        int x = face->glyph->bitmap_left + static_cast<int>(col);
        int y = ascent - face->glyph->bitmap_top + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        uint8_t value = bitmap.buffer[row * bitmap.pitch + col];
        uint8_t* p = c.bytes.data() + (static_cast<size_t>(y) * width + x) * 3;
        p[0] = p[1] = p[2] = value;
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return c;
}

FontPtr OpenFile(const std::string& file, int index, int charset, const std::string& name = "") {
  FontRequest request;
  request.name = name;
  request.file = file;
  request.face_index = index;
  request.charset = charset;
  return OpenFont(request);
}

bool Contains(const std::vector<std::string>& families, const std::string& family) {
  return std::find(families.begin(), families.end(), family) != families.end();
}

// A Windows face name that the machine lacks draws with a face made for the
// script of the character set: exactly that face's glyph, not a Chinese face's
// glyph of the same character.
TEST(FaceForScript, WindowsNamesDrawWithTheScriptsOwnFace) {
  struct Case {
    const char* name;
    int charset;
    Script script;
    std::string bytes;
    uint32_t code_point;
  } cases[] = {
      {"MS Gothic", 128, Script::kJapanese, "\x8D\x9C", 0x9AA8},          // bone
      {"MS Gothic", 128, Script::kJapanese, "\x82\xA0", 0x3042},          // hiragana a
      {"Gulim", 129, Script::kKorean, "\xC7\xD1", 0xD55C},                // han
      {"MingLiU", 136, Script::kTraditionalChinese, "\xB0\xA9", 0x9AA8},  // bone
  };
  FontPtr chinese = Open("WenQuanYi Zen Hei", 134);
  const FontInfo& chinese_info = GetFontInfo(*chinese);
  for (const Case& k : cases) {
    FontPtr font = Open(k.name, k.charset);
    const FontInfo& info = GetFontInfo(*font);
    EXPECT_EQ(info.requested_name, k.name);
    EXPECT_FALSE(info.named_face_installed) << k.name;
    EXPECT_FALSE(info.named_face_used) << k.name;
    EXPECT_TRUE(info.script_face_found) << k.name;
    EXPECT_TRUE(info.script_package.empty()) << k.name;
    EXPECT_EQ(info.script, ScriptName(k.script));
    EXPECT_TRUE(Contains(StandInFamilies(k.name, k.script), info.family))
        << k.name << ": " << info.family;
    Canvas drawn = Render(*font, k.bytes, 64, 64);
    Canvas direct = DirectRender(info.file, info.face_index, info.ascent, k.code_point, 64, 64);
    EXPECT_GT(InkOf(drawn).count, 50) << k.name;
    EXPECT_EQ(drawn.bytes, direct.bytes) << k.name << " " << info.family;
    Canvas other =
        DirectRender(chinese_info.file, chinese_info.face_index, info.ascent, k.code_point, 64, 64);
    EXPECT_NE(drawn.bytes, other.bytes) << k.name;
    EXPECT_EQ(GetFontRunStats(*font).fallback_characters, 0);
    EXPECT_EQ(GetFontRunStats(*font).missing_characters, 0);
  }
}

TEST(FaceForScript, AnInstalledNamedFaceIsKept) {
  FontPtr font = Open("AR PL UMing TW", 136);
  const FontInfo& info = GetFontInfo(*font);
  EXPECT_TRUE(info.named_face_installed);
  EXPECT_TRUE(info.named_face_used);
  EXPECT_EQ(info.family, "AR PL UMing TW");
  // Installed, but without the script: it gives way, and says so.
  FontPtr latin = Open("DejaVu Sans", 128);
  EXPECT_TRUE(GetFontInfo(*latin).named_face_installed);
  EXPECT_FALSE(GetFontInfo(*latin).named_face_used);
  EXPECT_TRUE(Contains(ScriptFamilies(Script::kJapanese), GetFontInfo(*latin).family));
}

// A character the chosen face lacks is drawn from another face that has it.
TEST(FaceFallback, AMissingCharacterIsDrawnFromAnotherFace) {
  const std::string dejavu = GetFontInfo(*Open("DejaVu Sans", 0)).file;
  FontPtr font = OpenFile(dejavu, 0, 134);  // a Latin face asked for Chinese text
  const FontInfo& info = GetFontInfo(*font);
  Canvas c = MakeCanvas(160, 64, 0);
  int64_t advance = DrawText(c.View(), *font, kBlack, 0, 0, "A" + kOne + "A" + kOne);
  const FontRunStats& stats = GetFontRunStats(*font);
  EXPECT_EQ(stats.fallback_characters, 2);
  EXPECT_EQ(stats.missing_characters, 0);
  EXPECT_EQ(stats.first_fallback, (std::vector<uint32_t>{0x4E00}));
  ASSERT_EQ(stats.fallback_families.size(), 1u);
  EXPECT_TRUE(Contains(ScriptFamilies(Script::kSimplifiedChinese), stats.fallback_families[0]))
      << stats.fallback_families[0];
  // The lent glyph is the horizontal stroke of the face that lent it, not the .notdef box.
  FontPtr alone = Open("DejaVu Sans", 0);
  int64_t a_advance = DrawText(MakeCanvas(80, 64, 0).View(), *alone, kBlack, 0, 0, "A");
  Canvas stroke = Render(*font, kOne, 64, 64);
  Ink ink = InkOf(stroke);
  EXPECT_GE(ink.Width(), 36);
  EXPECT_LE(ink.Height(), 8);
  Canvas notdef = DirectRender(info.file, info.face_index, info.ascent, 0, 64, 64, true);
  EXPECT_NE(stroke.bytes, notdef.bytes);
  EXPECT_GT(advance, 2 * a_advance + 2 * 40);
}

// A character the chosen face lacks is lent by a face of the text's language
// before any other, and by the best-ranked one of those that are installed:
// the same character comes from a Japanese face for Japanese text and from a
// Chinese one for Chinese text, drawn exactly as that face draws it.
TEST(FaceFallback, TheLanguagesBestInstalledFaceLends) {
  const std::string dejavu = GetFontInfo(*Open("DejaVu Sans", 0)).file;
  struct Case {
    int charset;
    Script script;
    std::string bytes;  // U+4E00, one horizontal stroke
  } cases[] = {
      {134, Script::kSimplifiedChinese, "\xD2\xBB"},
      {136, Script::kTraditionalChinese, "\xA4\x40"},
      {128, Script::kJapanese, "\x88\xEA"},
  };
  std::vector<std::string> lenders;
  for (const Case& k : cases) {
    std::string best;  // the first family of the script that is installed
    for (const std::string& family : ScriptFamilies(k.script)) {
      if (GetFontInfo(*Open(family, k.charset)).named_face_used) {
        best = family;
        break;
      }
    }
    ASSERT_FALSE(best.empty()) << ScriptName(k.script) << ": no face installed";
    FontPtr font = OpenFile(dejavu, 0, k.charset);
    Canvas drawn = Render(*font, k.bytes, 64, 64);
    const FontRunStats& stats = GetFontRunStats(*font);
    ASSERT_EQ(stats.fallback_families, std::vector<std::string>{best}) << k.charset;
    const FontInfo lender = GetFontInfo(*Open(best, k.charset));
    EXPECT_EQ(drawn.bytes, DirectRender(lender.file, lender.face_index, GetFontInfo(*font).ascent,
                                        0x4E00, 64, 64)
                               .bytes)
        << best;
    lenders.push_back(best);
  }
  EXPECT_NE(lenders[0], lenders[2]);  // Chinese and Japanese text borrow from different faces
}

// Where no face of the table for the script has a character, a face that
// covers the text's language lends it before a face of another language,
// although faces of other languages have it too: Japanese text borrows the
// summation sign, which the IPA faces lack, from a face made for Japanese.
TEST(FaceFallback, FacesOfTheTextsLanguageLendBeforeOthers) {
  const std::string summation = "\x87\x94";  // U+2211 in Shift-JIS
  FontPtr font = Open("IPAGothic", 128);
  ASSERT_TRUE(GetFontInfo(*font).named_face_used);
  // The condition: a face of another language has the character.
  FontPtr latin = OpenFile(GetFontInfo(*Open("DejaVu Sans", 0)).file, 0, 128);
  Render(*latin, summation, 64, 64);
  ASSERT_EQ(GetFontRunStats(*latin).fallback_characters, 0) << "DejaVu Sans lacks U+2211";
  Render(*font, summation, 64, 64);
  const FontRunStats& stats = GetFontRunStats(*font);
  ASSERT_EQ(stats.fallback_families.size(), 1u) << "IPAGothic has U+2211";
  const std::string lender = stats.fallback_families[0];
  const std::vector<std::string> table = ScriptFamilies(Script::kJapanese);
  EXPECT_EQ(std::find(table.begin(), table.end(), lender), table.end()) << lender;
  // A face that covers Japanese is used when named for Japanese text.
  EXPECT_TRUE(GetFontInfo(*Open(lender, 128)).named_face_used) << lender;
}

// The .notdef box only where no installed face has the character; counted.
TEST(FaceFallback, ACharacterNoFaceHasIsCounted) {
  FontPtr font = Open("DejaVu Sans", 0);
  const FontInfo& info = GetFontInfo(*font);
  Canvas c = Render(*font, std::string("\x01") + "A\x01", 160, 64);
  const FontRunStats& stats = GetFontRunStats(*font);
  EXPECT_EQ(stats.missing_characters, 2);
  EXPECT_EQ(stats.fallback_characters, 0);
  EXPECT_EQ(stats.first_missing, (std::vector<uint32_t>{0x01}));
  Canvas box = Render(*font, "\x01", 64, 64);
  EXPECT_EQ(box.bytes,
            DirectRender(info.file, info.face_index, info.ascent, 0, 64, 64, true).bytes);
  EXPECT_GT(InkOf(box).count, 0);
}

TEST(FaceFallback, ListsHoldTheFirstFewDistinctCharacters) {
  FontPtr font = Open("DejaVu Sans", 0);
  std::string text;
  for (int round = 0; round < 2; ++round) {
    for (char byte = 1; byte <= 20; ++byte) text += byte;
  }
  Render(*font, text, 64, 64);
  const FontRunStats& stats = GetFontRunStats(*font);
  EXPECT_EQ(stats.missing_characters, 40);
  ASSERT_EQ(stats.first_missing.size(), kMaxListedCharacters);
  for (size_t i = 0; i < kMaxListedCharacters; ++i) EXPECT_EQ(stats.first_missing[i], i + 1);
}

TEST(FontFile, ANamedFileAndFaceWin) {
  const FontInfo taiwan = GetFontInfo(*Open("AR PL UMing TW", 136));
  const FontInfo china = GetFontInfo(*Open("AR PL UMing CN", 134));
  ASSERT_EQ(taiwan.file, china.file);  // one collection
  ASSERT_NE(taiwan.face_index, china.face_index);
  FontPtr font = OpenFile(taiwan.file, china.face_index, 128, "MS Gothic");
  const FontInfo& info = GetFontInfo(*font);
  EXPECT_TRUE(info.from_file);
  EXPECT_EQ(info.family, "AR PL UMing CN");
  EXPECT_EQ(info.file, taiwan.file);
  EXPECT_EQ(info.face_index, china.face_index);
  EXPECT_EQ(info.requested_name, "MS Gothic");
  Canvas drawn = Render(*font, "\x8D\x9C", 64, 64);
  EXPECT_EQ(drawn.bytes,
            DirectRender(info.file, info.face_index, info.ascent, 0x9AA8, 64, 64).bytes);
  // A bold request on a regular file is emboldened.
  FontRequest bold;
  bold.file = taiwan.file;
  bold.charset = 136;
  bold.bold = true;
  EXPECT_TRUE(GetFontInfo(*OpenFont(bold)).synthetic_bold);
}

TEST(FontFile, AFileThatCannotBeOpenedIsAnErrorWithItsPath) {
  const std::string collection = GetFontInfo(*Open("AR PL UMing TW", 136)).file;
  const std::string not_a_font = ::testing::TempDir() + "talvo_not_a_font.ttf";
  std::ofstream(not_a_font) << "not a font";
  struct Case {
    std::string file;
    int index;
  } cases[] = {{"/nonexistent/folder/face.ttf", 0},
               {not_a_font, 0},
               {"/dev/null", 0},
               {collection, 99},
               {collection, -1},
               {collection, 0x10000}};
  for (const Case& k : cases) {
    try {
      OpenFile(k.file, k.index, 0);
      ADD_FAILURE() << k.file << " " << k.index;
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::Font);
      EXPECT_NE(std::string(e.what()).find("\"" + k.file + "\""), std::string::npos) << e.what();
    }
  }
  std::remove(not_a_font.c_str());
}

// fontconfig reads its configuration once a process, so each configuration
// of our own is tried in a child: it drops the loaded one, points
// FONTCONFIG_FILE at a file that lists only some folders, and writes what it
// found to standard error.
void FontsFromOnly(const std::string& dir, const std::vector<std::string>& folders,
                   const std::string& name, int charset, const std::string& bytes) {
  const std::string conf = dir + "/fonts.conf";
  {
    std::ofstream out(conf);
    out << "<?xml version=\"1.0\"?>\n<fontconfig>";
    for (const std::string& folder : folders) out << "<dir>" << folder << "</dir>";
    out << "<cachedir>" << dir << "/cache</cachedir></fontconfig>\n";
  }
  FcFini();
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  FontPtr font = Open(name, charset);
  Render(*font, bytes, 64, 64);
  const FontInfo& info = GetFontInfo(*font);
  const FontRunStats& stats = GetFontRunStats(*font);
  std::fprintf(stderr, "family=%s covered=%d found=%d package=%s missing=%lld\n",
               info.family.c_str(), info.script_covered, info.script_face_found,
               info.script_package.c_str(), static_cast<long long>(stats.missing_characters));
  std::fflush(stderr);
  _exit(0);
}

std::string FolderOf(const std::string& file) { return file.substr(0, file.rfind('/')); }

TEST(FaceForScriptDeathTest, AWholeScriptMissingNamesItsPackage) {
  ::testing::FLAGS_gtest_death_test_style = "fast";
  const std::string dejavu = FolderOf(GetFontInfo(*Open("DejaVu Sans", 0)).file);
  const std::string wqy = FolderOf(GetFontInfo(*Open("WenQuanYi Zen Hei", 134)).file);
  std::string dir = ::testing::TempDir() + "talvo_fonts_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  // No face covers Japanese: two kana and no face has them.
  EXPECT_EXIT(FontsFromOnly(dir, {dejavu}, "MS Gothic", 128, "\x82\xA0\x82\xA2"),
              ::testing::ExitedWithCode(0),
              "covered=0 found=0 package=fonts-ipafont-gothic missing=2");
  EXPECT_EXIT(FontsFromOnly(dir, {dejavu}, "Gulim", 129, "\xC7\xD1"), ::testing::ExitedWithCode(0),
              "covered=0 found=0 package=fonts-nanum missing=1");
  // A Chinese face covers Japanese, but no Japanese face is installed.
  EXPECT_EXIT(FontsFromOnly(dir, {dejavu, wqy}, "MS Gothic", 128, "\x82\xA0"),
              ::testing::ExitedWithCode(0),
              "family=WenQuanYi Zen Hei covered=1 found=0 package=fonts-ipafont-gothic missing=0");
  // Latin text never asks for a package.
  EXPECT_EXIT(FontsFromOnly(dir, {wqy}, "Tahoma", 0, "A"), ::testing::ExitedWithCode(0),
              "found=0 package= missing=0");
  std::filesystem::remove_all(dir);
}

// The blend: channel = (fore x c + back x (255 - c) + 127) / 255, the same
// inside a plain cell (looked up) and over any other background (computed).

}  // namespace
}  // namespace talvo
