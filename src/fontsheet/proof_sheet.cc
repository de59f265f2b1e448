/*
 * Plans and paints the proof pages and summary page of a code range, then checks saved pages.
 * PlanProof fixes every size once for a range, and ProofCellOrigin, ProofRowTop and
 * ProofPageIndices derive positions and index spans from that layout alone. A proof page is built
 * as a head from NewProofHead plus one band per sheet row: RedrawProofRow paints the empty
 * labelled boxes, then PutProofCell overwrites each drawn cell with its enlarged pixels, hex code
 * and frames. Every pixel goes through FillArea or a row copy, three bytes blue first, clipped to
 * the image. IsProofPageFile accepts a file only if its width is one PlanProof can produce.
 */
#include "fontsheet/proof_sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/byte_reader.h"

namespace talvo {

namespace {

// The same margin is used above the title text, around the page edges and between the title band
// and the first row of tiles.
constexpr int kPageMargin = 8;
constexpr int kTileGap = 8;
// Two rings around a cell: the outer one for the face (another face, or none),
// the inner one for cut ink.
constexpr int kFrameRings = 2;
// Space kept around the enlarged cell for both frame rings: 2 * 3 = 6 pixels on each side, so a
// box is the enlarged side plus 12.
constexpr int kBoxMargin = kFrameRings * kProofFrameWidth;

// The digit font of the cell labels: 3 x 5 dots a digit, drawn at kDotSize
// pixels a dot.
constexpr int kDotSize = 2;
// A digit is 3 dots wide, and one blank dot column follows it, so each character advances 4 dots.
constexpr int kGlyphAdvance = 4 * kDotSize;
constexpr int kLineHeight = 6 * kDotSize;
// Two label lines (index above, hex code below) plus one dot of space above the box: 2 * 12 + 2 =
// 26 pixels.
constexpr int kLabelHeight = 2 * kLineHeight + kDotSize;
constexpr int kLabelChars = 5;  // the widest label: a code index of up to 65535
// The trailing blank column of the last digit is not counted: 5 * 8 - 2 = 38 pixels.
constexpr int kLabelWidth = kLabelChars * kGlyphAdvance - kDotSize;

// Rows of three dots, the top row first, as the low three bits (left dot high).
constexpr uint8_t kHexDigits[16][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2},
    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 7, 4, 7}, {7, 4, 7, 4, 4},
};

// The text font of titles, legends and the summary: the printable ASCII
// characters (0x20 to 0x7E) on 5 x 8 dots, the capitals on the top 7 rows, the
// descenders on the 8th; rows top first, as the low five bits (left dot high).
constexpr uint8_t kAsciiGlyphs[95][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  //
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04, 0x00},  // !
    {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // "
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A, 0x00},  // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04, 0x00},  // $
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03, 0x00},  // %
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D, 0x00},  // &
    {0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02, 0x00},  // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08, 0x00},  // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00, 0x00},  // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x08},  // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x00},  // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C, 0x00},  // .
    {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10, 0x00},  // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E, 0x00},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F, 0x00},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E, 0x00},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02, 0x00},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E, 0x00},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E, 0x00},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08, 0x00},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E, 0x00},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C, 0x00},  // 9
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00, 0x00},  // :
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08, 0x00},  // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02, 0x00},  // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00, 0x00},  // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08, 0x00},  // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04, 0x00},  // ?
    {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0F, 0x00},  // @
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0x00},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E, 0x00},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E, 0x00},  // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C, 0x00},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F, 0x00},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10, 0x00},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F, 0x00},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0x00},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C, 0x00},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11, 0x00},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F, 0x00},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11, 0x00},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x00},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0x00},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10, 0x00},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D, 0x00},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11, 0x00},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E, 0x00},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x00},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0x00},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04, 0x00},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A, 0x00},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11, 0x00},  // X
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04, 0x00},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F, 0x00},  // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E, 0x00},  // [
    {0x10, 0x10, 0x08, 0x04, 0x02, 0x01, 0x01, 0x00},  // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E, 0x00},  // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00},  // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // _
    {0x08, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // `
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F, 0x00},  // a
    {0x10, 0x10, 0x1E, 0x11, 0x11, 0x11, 0x1E, 0x00},  // b
    {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E, 0x00},  // c
    {0x01, 0x01, 0x0F, 0x11, 0x11, 0x11, 0x0F, 0x00},  // d
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E, 0x00},  // e
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08, 0x00},  // f
    {0x00, 0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // g
    {0x10, 0x10, 0x1E, 0x11, 0x11, 0x11, 0x11, 0x00},  // h
    {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E, 0x00},  // i
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x02, 0x12, 0x0C},  // j
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12, 0x00},  // k
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00},  // l
    {0x00, 0x00, 0x1A, 0x15, 0x15, 0x15, 0x15, 0x00},  // m
    {0x00, 0x00, 0x1E, 0x11, 0x11, 0x11, 0x11, 0x00},  // n
    {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00},  // o
    {0x00, 0x00, 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10},  // p
    {0x00, 0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x01},  // q
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10, 0x00},  // r
    {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E, 0x00},  // s
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06, 0x00},  // t
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D, 0x00},  // u
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04, 0x00},  // v
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A, 0x00},  // w
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00},  // x
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // y
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F, 0x00},  // z
    {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02, 0x00},  // {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x00},  // |
    {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08, 0x00},  // }
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00, 0x00},  // ~
};
constexpr int kTextDot = 2;
constexpr int kTextAdvance = 6 * kTextDot;
constexpr int kTextLineHeight = 10 * kTextDot;

// The title band: five lines of facts, a legend line for each kind of doubt
// and one for a cell left undrawn.
constexpr int kTitleFactLines = 5;
constexpr int kTitleLines = kTitleFactLines + kDoubtKindCount + 1;
// With five doubt kinds this is 5 + 5 + 1 = 11 lines, so 8 + 11 * 20 + 8 = 236 pixels.
constexpr int kTitleHeight = kPageMargin + kTitleLines * kTextLineHeight + kPageMargin;
constexpr int kSwatchSide = 16;

// A summary entry: the framed cell, then its facts on three lines of at most
// kSummaryTextChars characters.
constexpr int kSummaryLines = 3;
// With 12-pixel characters, a summary entry's text column is 408 pixels wide.
constexpr int kSummaryTextChars = 34;

constexpr Rgb kPageBackground{32, 32, 32};
constexpr Rgb kTitleBackground{16, 16, 16};
constexpr Rgb kBoxBackground{56, 56, 56};
constexpr Rgb kUndrawnCell{96, 96, 96};  // a cell of the range left undrawn (the blank code)
constexpr Rgb kLabelColor{220, 220, 220};
constexpr Rgb kTextColor{235, 235, 235};

// Fills a rectangle, clipped to the page: its first row pixel by pixel, the
// others copied from it.
void FillArea(RasterImage& page, int left, int top, int width, int height, Rgb color) {
  // Clip the rectangle to the page; an empty or wholly outside rectangle writes nothing.
  const int x0 = std::max(left, 0);
  const int x1 = std::min(left + width, page.Width());
  const int y0 = std::max(top, 0);
  const int y1 = std::min(top + height, page.Height());
  if (x0 >= x1 || y0 >= y1) return;
  // Pixels are stored blue, green, red, so each colour is written in that byte order.
  uint8_t* first = page.ScanLine(y0) + 3 * x0;
  for (int x = 0; x < x1 - x0; ++x) {
    first[3 * x] = color.blue;
    first[3 * x + 1] = color.green;
    first[3 * x + 2] = color.red;
  }
  const size_t bytes = 3 * static_cast<size_t>(x1 - x0);
  for (int y = y0 + 1; y < y1; ++y) memcpy(page.ScanLine(y) + 3 * x0, first, bytes);
}

// A ring of kProofFrameWidth pixels whose outer edge is the given box.
void PaintRing(RasterImage& page, int left, int top, int side_w, int side_h, Rgb color) {
  // The four strips overlap at the corners, which are painted twice in the same colour.
  const int w = kProofFrameWidth;
  FillArea(page, left, top, side_w, w, color);
  FillArea(page, left, top + side_h - w, side_w, w, color);
  FillArea(page, left, top, w, side_h, color);
  FillArea(page, left + side_w - w, top, w, side_h, color);
}

// Draws only 0-9 and A-F; any other character is skipped but still takes its advance, so later
// digits keep their places.
void DrawDigits(RasterImage& page, int left, int top, const char* text) {
  for (int i = 0; text[i] != '\0'; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) continue;
    for (int row = 0; row < 5; ++row) {
      for (int dot = 0; dot < 3; ++dot) {
        // Bit 2 of a row is the left dot, so dot 0 reads bit 2 and dot 2 reads bit 0.
        if ((kHexDigits[digit][row] >> (2 - dot) & 1) == 0) continue;
        FillArea(page, left + i * kGlyphAdvance + dot * kDotSize, top + row * kDotSize, kDotSize,
                 kDotSize, kLabelColor);
      }
    }
  }
}

// The text as the ASCII font shows it: what is not printable ASCII as U+XXXX
// (a byte that starts no UTF-8 character as U+FFFD).
std::string Printable(const std::string& utf8) {
  // Every character of the result is printable ASCII, which DrawText relies on to index the glyph
  // table without a check.
  std::string shown;
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t lead = static_cast<uint8_t>(utf8[i]);
    if (lead >= 0x20 && lead < 0x7F) {
      shown += static_cast<char>(lead);
      ++i;
      continue;
    }
    uint32_t cp = 0xFFFD;
    size_t length = 1;
    // The count of continuation bytes the lead byte announces; a continuation byte (0x80 to 0xBF)
    // or a lead of 0xF8 and up announces none and stays U+FFFD.
    const size_t more = lead >= 0xF8   ? 0
                        : lead >= 0xF0 ? 3
                        : lead >= 0xE0 ? 2
                        : lead >= 0xC0 ? 1
                                       : 0;
    // The whole sequence must lie inside the string; a truncated one at the end falls back to
    // U+FFFD and consumes only the lead byte.
    if (more > 0 && i + more < utf8.size()) {
      // Keeps the lead's payload bits. Example: C3 A9 gives 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 =
      // 0xE9, shown as U+00E9.
      uint32_t value = lead & (0x3F >> more);
      bool ok = true;
      for (size_t k = 1; k <= more && ok; ++k) {
        const uint8_t next = static_cast<uint8_t>(utf8[i + k]);
        ok = (next & 0xC0) == 0x80;
        value = value << 6 | (next & 0x3F);
      }
      if (ok) {
        cp = value;
        length = 1 + more;
      }
    } else if (lead < 0x80) {
      cp = lead;
    }
    char name[16];
    snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    shown += name;
    i += length;
  }
  return shown;
}

// Draws text (UTF-8) with its top-left corner at (left, top), no further right
// than right: what would pass it ends in "..". Returns where the text ends.
int DrawText(RasterImage& page, int left, int top, int right, const std::string& text,
             Rgb color = kTextColor) {
  std::string shown = Printable(text);
  // How many whole characters fit. Example: left 8 and right 1088 give 1080 / 12 = 90, so a
  // 100-character text keeps 88 characters and gets "..".
  const int fits = std::max(0, (right - left) / kTextAdvance);
  if (static_cast<int>(shown.size()) > fits) shown = shown.substr(0, std::max(0, fits - 2)) + "..";
  int x = left;
  for (char c : shown) {
    // Safe to subtract 0x20 because Printable and the ".." suffix yield only 0x20 to 0x7E.
    const uint8_t* glyph = kAsciiGlyphs[static_cast<uint8_t>(c) - 0x20];
    for (int row = 0; row < 8; ++row) {
      for (int dot = 0; dot < 5; ++dot) {
        if ((glyph[row] >> (4 - dot) & 1) != 0)
          FillArea(page, x + dot * kTextDot, top + row * kTextDot, kTextDot, kTextDot, color);
      }
    }
    x += kTextAdvance;
  }
  // The x just past the last character, left + 12 per character shown, lets callers continue a
  // line.
  return x;
}

// Since scale is at least ceil(48 / cell_size), the enlarged side is never below
// kProofCellMinSide.
int EnlargedSide(const ProofLayout& layout) { return layout.cell_size * layout.scale; }
int BoxSide(const ProofLayout& layout) { return EnlargedSide(layout) + 2 * kBoxMargin; }

// Labels are centred over the cell's box, or start at its left edge when wider.
int LabelLeft(const ProofLayout& layout, const ProofPoint& cell) {
  // Since a box is at least 48 + 12 = 60 pixels and a label 38, the label is centred; for a
  // 60-pixel box it starts (60 - 38) / 2 = 11 pixels right of the box's left edge.
  return cell.x - kBoxMargin + std::max(0, (BoxSide(layout) - kLabelWidth) / 2);
}

// The rows of a cell as drawn, kept one after another.
struct CellRows {
  const uint8_t* pixels = nullptr;
  size_t row_bytes = 0;
  // Row y starts y * row_bytes bytes in; there is no padding between rows.
  const uint8_t* Row(int y) const { return pixels + y * row_bytes; }
};

// The enlarged cell at (x, y), framed for its doubts: in each ring the first
// kind of the table that the cell has.
void PutFramedCell(RasterImage& page, const ProofLayout& layout, int x, int y,
                   const CellRows& pixels, uint8_t doubts) {
  const int scale = layout.scale;
  const int side = layout.cell_size;
  const int left = std::max(x, 0);
  const int right = std::min(x + side * scale, page.Width());
  for (int row = 0; row < side; ++row) {
    const uint8_t* from = pixels.Row(row);
    const int top = y + row * scale;
    // A source row whose whole block of scale page rows does not fit vertically is skipped, so
    // partly visible rows are left off.
    if (top < 0 || top + scale > page.Height()) continue;
    uint8_t* to = page.ScanLine(top);
    for (int px = 0; px < side; ++px) {
      for (int k = 0; k < scale; ++k) {
        const int at = x + px * scale + k;
        // Horizontal clipping per replicated pixel: each source pixel becomes scale page pixels,
        // and those outside [left, right) are dropped.
        if (at < left || at >= right) continue;
        memcpy(to + 3 * at, from + 3 * px, 3);
      }
    }
    // The first page row of the block is complete, so the other scale - 1 rows are copies of it.
    for (int k = 1; k < scale; ++k)
      memcpy(page.ScanLine(top + k) + 3 * left, to + 3 * left,
             3 * static_cast<size_t>(right - left));
  }
  const int box = BoxSide(layout);
  const int outer_x = x - kBoxMargin;
  const int outer_y = y - kBoxMargin;
  // The outer ring lies at the box's edge and the inner one kProofFrameWidth pixels in, so the two
  // never overlap and both frames can show.
  for (FrameRing ring : {FrameRing::Outer, FrameRing::Inner}) {
    for (const DoubtKind& kind : kDoubtKinds) {
      if (kind.ring != ring || (doubts & kind.bits) == 0) continue;
      const int in = ring == FrameRing::Outer ? 0 : kProofFrameWidth;
      PaintRing(page, outer_x + in, outer_y + in, box - 2 * in, box - 2 * in, kind.frame);
      // Only the first matching kind in table order frames a ring. Example: a cell both missing
      // and fallback gets the red outer frame, since missing is listed first.
      break;
    }
  }
}

// The legend, one line a kind, from the top of the legend's first line.
void PutLegend(RasterImage& page, int top) {
  // Each legend line's swatch is a 16-pixel box background with a ring in the kind's frame colour,
  // 4 pixels shorter than a text line.
  const int right = page.Width() - kPageMargin;
  const int text_left = kPageMargin + kSwatchSide + kTextAdvance;
  for (const DoubtKind& kind : kDoubtKinds) {
    FillArea(page, kPageMargin, top, kSwatchSide, kSwatchSide, kBoxBackground);
    PaintRing(page, kPageMargin, top, kSwatchSide, kSwatchSide, kind.frame);
    DrawText(page, text_left, top, right, std::string(kind.word) + ": " + kind.meaning);
    top += kTextLineHeight;
  }
  // The last legend line shows the plain grey of an undrawn cell, without a ring.
  FillArea(page, kPageMargin, top, kSwatchSide, kSwatchSide, kUndrawnCell);
  DrawText(page, text_left, top, right, "not drawn: the style's BlankWord");
}

// The title band: the lines of facts (the first one given) and the legend.
void PutTitleBand(RasterImage& page, const ProofLayout& layout, const std::string& first_line,
                  const ProofFacts& facts) {
  // Fills only layout.title_height rows, which kTitleHeight sizes for exactly the five fact lines
  // and the legend drawn below.
  FillArea(page, 0, 0, page.Width(), layout.title_height, kTitleBackground);
  const int right = page.Width() - kPageMargin;
  int top = kPageMargin;
  // The first line differs between proof pages and the summary; the other four come from facts and
  // the layout.
  const std::string lines[kTitleFactLines] = {
      first_line,
      "style " + facts.style,
      "faces used: " + facts.faces,
      "rectangle " + facts.rectangle,
      "cells of " + std::to_string(layout.cell_size) + " px, shown " +
          std::to_string(layout.scale) + " times as large",
  };
  for (const std::string& line : lines) {
    DrawText(page, kPageMargin, top, right, line);
    top += kTextLineHeight;
  }
  PutLegend(page, top);
}

std::string RangeText(const ProofLayout& layout, const ProofFacts& facts) {
  return facts.code_table + " codes " + std::to_string(layout.first) + " to " +
         std::to_string(layout.last);
}

RasterImage BlankPage(int width, int height) {
  RasterImage image;
  // Every page is 24-bit, the same three bytes a pixel that FillArea and the cell copies assume.
  image.SetPixelFormat(PixelFormat::pf24bit);
  image.SetWidth(width);
  image.SetHeight(height);
  FillArea(image, 0, 0, width, height, kPageBackground);
  return image;
}

// The sheet rows on page, a full page's or fewer on the last one.
uint32_t RowsOnPage(const ProofLayout& layout, uint32_t page) {
  // Example: range 0 to 255 with 167 rows a page has 255 / 16 - 0 + 1 = 16 sheet rows, so page 0
  // holds min(167, 16) = 16.
  return std::min(layout.rows_per_page,
                  layout.last / 16 - layout.first_row + 1 - page * layout.rows_per_page);
}

// The summary's entries: size and how many a page holds.
int SummaryEntryWidth(const ProofLayout& layout) {
  // For 16-pixel cells: 60 + 12 + 408 + 8 = 488 pixels.
  return BoxSide(layout) + kTextAdvance + kSummaryTextChars * kTextAdvance + kTileGap;
}
int SummaryEntryHeight(const ProofLayout& layout) {
  // The text column's three lines (60 px) or the box, whichever is taller, plus the gap: 68 for
  // 16-pixel cells.
  return std::max(BoxSide(layout), kSummaryLines * kTextLineHeight) + kTileGap;
}
int SummaryColumns(const ProofLayout& layout) {
  // At least one column even if an entry is wider than the page. Example: (1096 - 8) / 488 = 2
  // columns.
  return std::max(1, (layout.page_width - kPageMargin) / SummaryEntryWidth(layout));
}
// The height left for entries: below the title band and the margin, above the
// line that says how many more the report lists.
int SummaryRowsFitting(const ProofLayout& layout) {
  // The tallest page allowed by both the height limit and the pixel budget at this width.
  const int64_t most =
      std::min<int64_t>(kMaxProofPageHeight, kMaxProofPagePixels / layout.page_width);
  // Example for 16-pixel cells: 16000 - 236 - 8 - 20 - 8 = 15728, and 15728 / 68 = 231 entry rows.
  const int64_t room = most - layout.title_height - kPageMargin - kTextLineHeight - kPageMargin;
  return static_cast<int>(std::max<int64_t>(1, room / SummaryEntryHeight(layout)));
}

}  // namespace

// The layout is derived from cell_size alone except for the range fields, pages and the row count;
// first and last only choose which rows and how many pages.
ProofLayout PlanProof(int cell_size, uint32_t first, uint32_t last) {
  ProofLayout layout;
  layout.cell_size = std::max(cell_size, 1);
  // The smallest whole factor reaching kProofCellMinSide, computed as a ceiling division.
  // Examples: cell 16 gives 3 (48 px), cell 10 gives 5 (50 px), cell 100 gives 1.
  layout.scale = std::max(1, (kProofCellMinSide + layout.cell_size - 1) / layout.cell_size);
  const int box = BoxSide(layout);
  // Since a box is at least 60 pixels, it always outweighs the 38-pixel label. For 16-pixel cells:
  // 60 + 8 = 68.
  layout.tile_width = std::max(box, kLabelWidth) + kTileGap;
  layout.tile_height = kLabelHeight + box + kTileGap;
  // Sixteen tiles, one per column of the sheet. Example: 8 + 16 * 68 = 1096 pixels.
  layout.page_width = kPageMargin + 16 * layout.tile_width;
  layout.title_height = kTitleHeight;
  layout.first = first;
  layout.last = last;
  layout.first_row = first / 16;
  // The title band and the margin above the rows count against both limits.
  const int top = layout.title_height + kPageMargin;
  // For 16-pixel cells: top = 236 + 8 = 244, tile_height = 26 + 60 + 8 = 94, so (16000 - 244) / 94
  // = 167 rows.
  const int64_t by_height = (kMaxProofPageHeight - top) / layout.tile_height;
  // Same cells: 25165824 / 1096 = 22961 rows of pixels, minus 244, over 94 gives 241; the smaller
  // limit, 167, wins.
  const int64_t by_pixels = (kMaxProofPagePixels / layout.page_width - top) / layout.tile_height;
  layout.rows_per_page =
      static_cast<uint32_t>(std::max<int64_t>(1, std::min(by_height, by_pixels)));
  // Sheet rows touched by the range, counting partial first and last rows. Example: 20 to 300
  // spans rows 1 to 18, so 18 rows.
  const uint32_t rows = last / 16 - layout.first_row + 1;
  layout.pages = (rows + layout.rows_per_page - 1) / layout.rows_per_page;
  return layout;
}

// Example for 16-pixel cells, range from 0: index 35 is row 2, column 3, so tile_x = 8 + 3 * 68 =
// 212 and tile_y = 244 + 2 * 94 = 432, giving x = 218 and y = 464.
ProofPoint ProofCellOrigin(const ProofLayout& layout, uint32_t index) {
  const uint32_t row = index / 16 - layout.first_row;
  ProofPoint point;
  point.page = row / layout.rows_per_page;
  const int tile_x = kPageMargin + static_cast<int>(index % 16) * layout.tile_width;
  const int tile_y = layout.title_height + kPageMargin +
                     static_cast<int>(row % layout.rows_per_page) * layout.tile_height;
  const int box = BoxSide(layout);
  // Centres the box in the tile's width less its gap, then steps inside the box margin to the
  // cell's first pixel.
  point.x = tile_x + (layout.tile_width - kTileGap - box) / 2 + kBoxMargin;
  // The two label lines sit above the box, so the cell starts below them and the margin.
  point.y = tile_y + kLabelHeight + kBoxMargin;
  return point;
}

// Reads the file only through ByteReader; any read past the end clears r.ok, which is checked
// before the read values are trusted.
bool IsProofPageFile(const std::vector<uint8_t>& file) {
  // The fixed 8-byte signature every PNG file starts with.
  static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (file.size() < 8 || memcmp(file.data(), kSignature, 8) != 0) return false;
  ByteReader r = MakeReader(file.data(), file.size());
  Seek(r, 8);
  // Chunk lengths and the header's numbers are big-endian.
  auto read_be32 = [&r] {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | ReadU8(r);
    return value;
  };
  auto read_tag = [&r] {
    std::string tag;
    for (int i = 0; i < 4; ++i) tag += static_cast<char>(ReadU8(r));
    return tag;
  };
  const bool header = read_be32() == 13 && read_tag() == "IHDR";
  const uint32_t width = read_be32();
  const uint32_t height = read_be32();
  // Bit depth 8, colour type 2 (RGB), and default compression, filter and no interlace. The
  // short-circuit leaves the reader misaligned on a mismatch, but rgb8 is then false and the
  // function returns false.
  const bool rgb8 =
      ReadU8(r) == 8 && ReadU8(r) == 2 && ReadU8(r) == 0 && ReadU8(r) == 0 && ReadU8(r) == 0;
  Skip(r, 4);  // its CRC
  const uint32_t data_length = read_be32();
  const bool data = read_tag() == "IDAT";
  if (!r.ok || !header || !rgb8 || !data) return false;
  if (height == 0 || height > kMaxProofPageHeight) return false;
  bool page_width = false;
  // page_width depends only on the cell size, so trying every size from 1 to 255 lists every width
  // a proof page can have.
  for (int cell = 1; cell <= 255 && !page_width; ++cell)
    page_width = static_cast<uint32_t>(PlanProof(cell, 0, 0).page_width) == width;
  if (!page_width) return false;
  // Signature 8, the IHDR chunk 25 (length, tag, 13 data bytes, CRC), then the IDAT chunk's 12
  // bytes of length, tag and CRC around its data.
  const uint64_t end_at = 8 + 25 + 12 + uint64_t{data_length};
  // The IEND chunk is exactly 12 bytes, so any other size means extra chunks or trailing bytes.
  if (file.size() != end_at + 12) return false;
  Seek(r, static_cast<size_t>(end_at));
  // Checked at the exact place IEND must start; its CRC is counted in the size but not read.
  return read_be32() == 0 && read_tag() == "IEND" && r.ok;
}

// A full page's height for every page except the last, which is shorter when it holds fewer rows.
int ProofPageHeight(const ProofLayout& layout, uint32_t page) {
  return layout.title_height + kPageMargin +
         static_cast<int>(RowsOnPage(layout, page)) * layout.tile_height;
}

void ProofPageIndices(const ProofLayout& layout, uint32_t page, uint32_t& first, uint32_t& last) {
  // A page's first index is the start of its first row, except on page 0, where the range may
  // start mid-row.
  first = std::max(layout.first, (layout.first_row + page * layout.rows_per_page) * 16);
  // Example: range 20 to 300, page 0: first = 20, and 18 rows give 16 + 288 - 1 = 303, so last =
  // min(300, 303) = 300.
  last = std::min(layout.last, first / 16 * 16 + RowsOnPage(layout, page) * 16 - 1);
}

// Bands follow the head directly, so this is also where the first band starts on every page.
int ProofHeadHeight(const ProofLayout& layout) { return layout.title_height + kPageMargin; }

// The sheet row is counted from the range's first row, and the remainder by rows_per_page gives
// its slot on its page.
int ProofRowTop(const ProofLayout& layout, uint32_t sheet_row) {
  const uint32_t row = sheet_row - layout.first_row;
  return ProofHeadHeight(layout) +
         static_cast<int>(row % layout.rows_per_page) * layout.tile_height;
}

void RedrawProofRow(RasterImage& band, const ProofLayout& layout, uint32_t sheet_row) {
  const int width = layout.page_width;
  const int height = layout.tile_height;
  // An existing band of the right size and format is only cleared, which lets one band image be
  // reused row after row.
  if (band.BitsPerPixel() == 24 && band.Width() == width && band.Height() == height &&
      band.ScanLine(0) != nullptr) {
    FillArea(band, 0, 0, width, height, kPageBackground);
  } else {
    // The band is emptied before the new image is made, so if making it throws, band is left
    // without pixels.
    band = RasterImage();
    band = BlankPage(width, height);
  }
  const int top = ProofRowTop(layout, sheet_row);
  const int side = EnlargedSide(layout);
  // Only the part of this sheet row inside the range gets boxes; columns outside it stay page
  // background.
  const uint32_t from = std::max(layout.first, sheet_row * 16);
  const uint32_t to = std::min(layout.last, sheet_row * 16 + 15);
  for (uint32_t index = from; index <= to; ++index) {
    ProofPoint at = ProofCellOrigin(layout, index);
    at.y -= top;
    // Coordinates are shifted by the band's top on its page, so positions from ProofCellOrigin
    // land in the band.
    FillArea(band, at.x - kBoxMargin, at.y - kBoxMargin, side + 2 * kBoxMargin,
             side + 2 * kBoxMargin, kBoxBackground);
    // The grey stays wherever PutProofCell is not later called for that index.
    FillArea(band, at.x, at.y, side, side, kUndrawnCell);
    char label[16];
    snprintf(label, sizeof label, "%u", static_cast<unsigned>(index));
    // The decimal index goes on the first label line; PutProofCell writes the hex code on the
    // second.
    DrawDigits(band, LabelLeft(layout, at), at.y - kBoxMargin - kLabelHeight, label);
  }
}

// Made separately from the bands; its height is ProofHeadHeight, and bands go directly below it.
RasterImage NewProofHead(const ProofLayout& layout, uint32_t page, const ProofFacts& facts) {
  uint32_t first = 0;
  uint32_t last = 0;
  ProofPageIndices(layout, page, first, last);
  RasterImage head = BlankPage(layout.page_width, ProofHeadHeight(layout));
  // Pages are counted from 0 internally and shown from 1.
  PutTitleBand(head, layout,
               RangeText(layout, facts) + "; proof page " + std::to_string(page + 1) + " of " +
                   std::to_string(layout.pages) + ": codes " + std::to_string(first) + " to " +
                   std::to_string(last),
               facts);
  return head;
}

// Expected to be called after RedrawProofRow has painted the same band, since it writes only the
// code label, cell pixels and frames over what is there.
void PutProofCell(RasterImage& image, int top, const ProofLayout& layout, uint32_t index,
                  uint16_t code, const uint8_t* pixels, uint8_t doubts) {
  ProofPoint at = ProofCellOrigin(layout, index);
  at.y -= top;
  char label[8];
  snprintf(label, sizeof label, "%04X", static_cast<unsigned>(code));
  // One label line (kLineHeight) below the index line drawn by RedrawProofRow.
  DrawDigits(image, LabelLeft(layout, at), at.y - kBoxMargin - kLabelHeight + kLineHeight, label);
  CellRows rows;
  rows.pixels = pixels;
  rows.row_bytes = 3 * static_cast<size_t>(layout.cell_size);
  PutFramedCell(image, layout, at.x, at.y, rows, doubts);
}

// Example: fallback plus a cut at the left gives "fallback cut-left"; no bits give an empty
// string.
std::string DoubtWords(uint8_t doubts) {
  // The report's order, kept from before the newer kinds: the face, the ink,
  // then what the sheet and the code page make of the cell.
  static const struct {
    uint8_t bit;
    const char* word;
  } kWords[] = {{kDoubtFallback, "fallback"}, {kDoubtMissing, "missing"},
                {kDoubtCutTop, "cut-top"},    {kDoubtCutBottom, "cut-bottom"},
                {kDoubtCutLeft, "cut-left"},  {kDoubtCutRight, "cut-right"},
                {kDoubtOutside, "outside"},   {kDoubtNotOneCharacter, "not-one-character"}};
  std::string words;
  for (const auto& w : kWords) {
    if ((doubts & w.bit) != 0) words += (words.empty() ? "" : " ") + std::string(w.word);
  }
  return words;
}

// Example for 16-pixel cells: 2 columns by 231 rows, 462 entries.
uint32_t SummaryCapacity(const ProofLayout& layout) {
  return static_cast<uint32_t>(SummaryColumns(layout) * SummaryRowsFitting(layout));
}

// Example with two columns and 16-pixel cells: entry 3 is column 1, row 1, so x = 8 + 488 + 6 =
// 502 and y = 244 + 68 + 6 = 318.
ProofPoint SummaryCellOrigin(const ProofLayout& layout, uint32_t entry) {
  const uint32_t columns = static_cast<uint32_t>(SummaryColumns(layout));
  ProofPoint point;
  point.x =
      kPageMargin + static_cast<int>(entry % columns) * SummaryEntryWidth(layout) + kBoxMargin;
  point.y = layout.title_height + kPageMargin +
            static_cast<int>(entry / columns) * SummaryEntryHeight(layout) + kBoxMargin;
  return point;
}

RasterImage NewSummaryPage(const ProofLayout& layout, const ProofFacts& facts,
                           const std::vector<SummaryCell>& cells, uint32_t doubtful,
                           const std::string& report_name) {
  const int columns = SummaryColumns(layout);
  // Cells beyond capacity are not drawn; the trailing line then counts them.
  const size_t shown = std::min<size_t>(cells.size(), SummaryCapacity(layout));
  const int rows = static_cast<int>((shown + columns - 1) / columns);
  const int entries_top = layout.title_height + kPageMargin;
  const int entry_height = SummaryEntryHeight(layout);
  // Room for at least one entry row even with no cells, plus one text line for the closing
  // message, whether or not one is written.
  const int height = entries_top + std::max(rows, 1) * entry_height + kTextLineHeight + kPageMargin;
  RasterImage page = BlankPage(layout.page_width, height);
  const std::string counted =
      doubtful == 1 ? "1 doubtful cell" : std::to_string(doubtful) + " doubtful cells";
  PutTitleBand(page, layout, RangeText(layout, facts) + "; summary: " + counted, facts);
  const int box = BoxSide(layout);
  const size_t row_bytes = 3 * static_cast<size_t>(layout.cell_size);
  for (size_t i = 0; i < shown; ++i) {
    const SummaryCell& cell = cells[i];
    const ProofPoint at = SummaryCellOrigin(layout, static_cast<uint32_t>(i));
    const int left = at.x - kBoxMargin;
    const int top = at.y - kBoxMargin;
    FillArea(page, left, top, box, box, kBoxBackground);
    // A cell whose pixel vector is too short for cell_size rows gets only its empty box, without
    // pixels or frames.
    if (cell.pixels.size() >= row_bytes * layout.cell_size) {
      CellRows rows;
      rows.pixels = cell.pixels.data();
      rows.row_bytes = row_bytes;
      PutFramedCell(page, layout, left + kBoxMargin, top + kBoxMargin, rows, cell.doubts);
    }
    char code[16];
    snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(cell.code));
    std::string characters;
    for (uint32_t cp : cell.characters) {
      char name[16];
      snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
      characters += std::string(" ") + name;
    }
    const int text_left = left + box + kTextAdvance;
    const int text_right = text_left + kSummaryTextChars * kTextAdvance;
    // Each text line is cut off with ".." at kSummaryTextChars characters, so long character lists
    // or page names stay in their column.
    DrawText(page, text_left, top, text_right,
             std::to_string(cell.index) + " " + code + characters);
    DrawText(page, text_left, top + kTextLineHeight, text_right, DoubtWords(cell.doubts));
    DrawText(page, text_left, top + 2 * kTextLineHeight, text_right, cell.page);
  }
  const int last_line = entries_top + std::max(rows, 1) * entry_height;
  const int right = page.Width() - kPageMargin;
  // With nothing doubtful, the message takes the first entry's place, which the page height
  // reserves through max(rows, 1).
  if (doubtful == 0) {
    DrawText(page, kPageMargin, entries_top, right, "No doubtful cell.");
  } else if (doubtful > shown) {
    DrawText(page, kPageMargin, last_line, right,
             "and " + std::to_string(doubtful - shown) + " more doubtful cells: all are in " +
                 report_name + " and framed on the proof pages");
  }
  return page;
}

// Ties the header's published text metrics to the ones the font here actually uses.
static_assert(kProofTextAdvance == kTextAdvance && kProofTextLineHeight == kTextLineHeight);

// Draws with the same font, clipping and ".." rule as the page titles.
int PutProofText(RasterImage& page, int left, int top, int right, const std::string& text,
                 Rgb colour) {
  return DrawText(page, left, top, right, text, colour);
}

// Same clipping as the page's own fills.
void FillProofArea(RasterImage& page, int left, int top, int width, int height, Rgb colour) {
  FillArea(page, left, top, width, height, colour);
}

// Draws inside the given box, the outer edge being the box itself.
void PaintProofRing(RasterImage& page, int left, int top, int width, int height, Rgb colour) {
  PaintRing(page, left, top, width, height, colour);
}

}  // namespace talvo
