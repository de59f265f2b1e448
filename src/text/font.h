// Fonts: a system font found by face name, language and weight, its glyphs
// rasterised anti-aliased and blended into 24- or 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "image/palette.h"
#include "image/pixel_view.h"

namespace talvo {

// What a canvas's font asks for.
struct FontRequest {
  std::string name;         // face name; only the first kMaxFaceNameBytes bytes are used
  int size_points = 36;     // the sign is ignored
  int charset = 1;          // font character set; only the low 8 bits count
  bool bold = false;
  Rgb color{255, 255, 255};
};

// A face name holds at most 31 characters on the system whose fonts we follow.
constexpr size_t kMaxFaceNameBytes = 31;

// The display's logical pixels per inch; there is no display to ask.
constexpr int kLogicalDpi = 96;

// Em heights above this would only make huge glyph bitmaps; nothing we draw
// needs more than a few hundred pixels.
constexpr int kMaxEmPixels = 2048;

// What the lookup found, for the caller's information and for tests.
struct FontInfo {
  std::string family;         // family name of the face used
  std::string file;           // its font file
  int face_index = 0;         // face within the file
  int code_page = 0;          // the code page the text's bytes are read in
  int em_pixels = 0;          // em height in pixels
  int ascent = 0;             // pixels above the baseline in a character cell
  int descent = 0;            // pixels below it
  bool synthetic_bold = false;  // a bold request met by a regular face, emboldened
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

// Finds the face and opens it at the requested size. Throws CodePageError when
// the character set's code page cannot be converted, FontError when the size
// is out of range or no usable face can be found or opened.
FontPtr OpenFont(const FontRequest& request);

// What OpenFont found; never fails.
const FontInfo& GetFontInfo(const Font& font);

// Draws bytes as text with the top-left corner of the first character cell at
// (x, y): each character's cell (its advance by ascent + descent) is painted
// with brush, then its glyph is blended over it in the font colour. Clipped
// to the view. Returns the total advance in pixels. Never fails: a character
// whose glyph cannot be loaded draws nothing and takes no room.
int64_t DrawText(const PixelView& view, Font& font, Rgb brush, int x, int y,
                 const std::string& bytes);

}  // namespace talvo
