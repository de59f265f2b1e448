// Fonts: a system font found by face name, script, language and weight (or a
// font file), its glyphs rasterised anti-aliased and blended into 24- or
// 32-bit pixels; a character the face lacks is drawn with another installed
// face that has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "image/palette.h"
#include "image/pixel_view.h"

#include "text/code_page.h"

namespace talvo {

// What a canvas's font asks for.
struct FontRequest {
  // Face name in UTF-8, as the settings file's text is kept. Only its first
  // kMaxFaceNameBytes bytes are used; on Windows its first 31 UTF-16 units,
  // as the wide font calls take it.
  std::string name;
  int size_points = 36;  // the sign is ignored
  int charset = 1;       // font character set; only the low 8 bits count
  bool bold = false;
  Rgb color{255, 255, 255};
  std::string file;    // a font file to use instead of looking the name up
  int face_index = 0;  // face within that file (a collection holds several)
  // The run's code pages, which the DEFAULT and OEM character sets read in.
  SystemCodePages code_pages;
};

// A face name holds at most 31 characters on the system whose fonts we follow.
constexpr size_t kMaxFaceNameBytes = 31;

// The display's logical pixels per inch; there is no display to ask.
constexpr int kLogicalDpi = 96;

// Em heights above this would only make huge glyph bitmaps; nothing we draw
// needs more than a few hundred pixels.
constexpr int kMaxEmPixels = 2048;

// A face index above this would be read by the rasteriser as a variation
// instance, which the settings cannot ask for.
constexpr int kMaxFaceIndex = 0xFFFF;

// What the lookup found, for the caller's information and for tests.
struct FontInfo {
  std::string requested_name;         // the face name asked for, cut as FontRequest::name says
  bool from_file = false;             // the request named a font file, which was used
  bool named_face_installed = false;  // a face of the requested name is installed
  bool named_face_used = false;       // ...and it is the face used (it covers the text's language)
  std::string script;                 // ScriptName of the character set's script
  bool script_covered = true;         // some installed face covers the text's language
  // The face used is the named one, a file, or a stand-in that the face table
  // lists; false when fontconfig's general match had to choose.
  bool script_face_found = true;
  // For a CJK script, when no face of the table was found (whether or not
  // some other face covers the language): a Debian package that brings one.
  // Empty on Windows, whose faces come with the system's language supplements.
  std::string script_package;
  // What would bring the face named, or another face for the text's script,
  // when a face other than the one named drew: on Linux the Debian package of
  // the script's face and the family it installs, on Windows the optional
  // feature of the language's supplemental fonts (the other system's fields
  // stay empty, as do all for Latin); install_brings_named when that package
  // or feature brings the face named itself.
  std::string install_package;
  std::string install_family;
  std::string install_feature;
  bool install_brings_named = false;
  std::string family;           // family name of the face used
  std::string file;             // its font file
  int face_index = 0;           // face within the file
  int code_page = 0;            // the code page the text's bytes are read in
  int em_pixels = 0;            // em height in pixels
  int ascent = 0;               // pixels above the baseline in a character cell
  int descent = 0;              // pixels below it
  bool synthetic_bold = false;  // a bold request met by a regular face, emboldened
};

// What happened while drawing: characters drawn with a face other than the
// chosen one, and characters that no installed face has (drawn as the chosen
// face's .notdef box). Counted per character drawn; the lists hold the first
// few distinct characters in the order met.
constexpr size_t kMaxListedCharacters = 8;
struct FontRunStats {
  int64_t fallback_characters = 0;
  int64_t missing_characters = 0;
  std::vector<uint32_t> first_fallback;        // code points
  std::vector<uint32_t> first_missing;         // code points
  std::vector<std::string> fallback_families;  // the faces that lent glyphs, in order first used
};

// One open face with its size, colour and decoder; open it once a run.
struct Font;
struct FontCloser {
  void operator()(Font* font) const;
};
using FontPtr = std::unique_ptr<Font, FontCloser>;

// The em height in pixels for a point size: points x 96 / 72, halves away
// from zero; never fails.
int EmPixelsForPoints(int points);

// Finds the face (or opens the requested file) at the requested size. Throws
// CodePageError when the character set's code page cannot be converted,
// FontError when the size or face index is out of range, no usable face can be
// found, or the face cannot be opened (the message names the file).
FontPtr OpenFont(const FontRequest& request);

// How many of cores threads that each draw glyphs with a font of their own
// keep busy: all of them, but one where the system renders glyphs one at a
// time for the whole process (Windows programs under Wine, whose GDI holds
// one lock around its glyph work), since more threads there only wait on one
// another. Never fails.
unsigned GlyphDrawingCores(unsigned cores);

// What OpenFont found; never fails.
const FontInfo& GetFontInfo(const Font& font);

// What the DrawText calls on this font met so far; never fails.
const FontRunStats& GetFontRunStats(const Font& font);

// The family of the face that lent the character most recently drawn from a
// face other than the chosen one; empty before any was. With the run's counts
// read before and after a DrawText call, it says which face drew that call's
// text. Never fails.
std::string LastLendingFamily(Font& font);

// A character of the last DrawText call that the chosen face lacks: lent by
// another face, of family, or drawn as the chosen face's .notdef box as no
// installed face has it.
struct BorrowedCharacter {
  uint32_t code_point = 0;
  bool lent = false;
  std::string family;  // the lending face's; empty when not lent
};

// The characters of the last DrawText call on a font that the chosen face
// lacks, in the order drawn; never fails but for memory.
const std::vector<BorrowedCharacter>& LastBorrowedCharacters(const Font& font);

// Run stats of several fonts opened with one request, each drawing part of a
// run: the borrowed characters of each call, counted in the order the calls
// are to count, give the stats one font drawing every call in that order
// would have met.
struct MergedRunStats {
  FontRunStats stats;
  std::unordered_set<uint32_t> seen;  // the characters borrowed so far
};

// Counts one call's borrowed characters (LastBorrowedCharacters) in merged;
// never fails but for memory.
void CountBorrowedCharacters(MergedRunStats& merged,
                             const std::vector<BorrowedCharacter>& borrowed);

// Where the glyph images of the last DrawText call on a font lay, unclipped:
// [left, right) x [top, bottom) in the view's pixels; empty when no glyph had
// any coverage. Shows what the view's edges cut off. Never fails.
struct TextBounds {
  bool empty = true;
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;
};
const TextBounds& LastTextBounds(const Font& font);

// The characters (Unicode code points) that bytes stand for in the font's code
// page, as DrawText reads them; never fails.
std::vector<uint32_t> CharactersOf(Font& font, const std::string& bytes);

// True when the two bytes of a code are exactly one character in the font's
// code page: a lead and a trail byte that it maps together to one character,
// or the zero byte (which draws nothing) followed by a byte that alone is one
// character. False for any other bytes, such as a pair read as two single-byte
// characters or holding a byte the code page does not map. Never fails.
bool IsOneCharacter(Font& font, const std::string& bytes);

// Draws bytes as text with the top-left corner of the first character cell at
// (x, y): each character's cell (its advance by ascent + descent) is painted
// with brush, then its glyph is blended over it in the font colour. Clipped
// to the view. A character the face lacks is drawn with the first face in the
// fallback order that has it (the face's .notdef box when none has), and is
// counted in the run's stats. Returns the total advance in pixels. Never
// fails: a glyph that cannot be loaded draws nothing and takes no room.
int64_t DrawText(const PixelView& view, Font& font, Rgb brush, int x, int y,
                 const std::string& bytes);

}  // namespace talvo
