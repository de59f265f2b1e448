// The picture of a translation's lines as the game draws them: each line's
// characters side by side, each the sheet's own cell enlarged by a whole
// factor, under a label with its file and line number. A character the game
// cannot show is an empty cell framed in its problem's colour (a cell that is
// on the sheet but empty keeps its pixels inside the frame); every character
// with a problem has a bar of that colour under its cell. A title band says
// what made the picture, and its legend what each colour means.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/raster_image.h"

namespace talvo {

// A line kept for the picture: its first characters (at most
// kMaxProofLineCharacters) and how many more it had.
struct ProofLine {
  uint32_t file = 0;  // index into the file names
  uint64_t line = 0;
  std::vector<uint32_t> characters;
  uint64_t more = 0;
};

// What the picture shows of a character: its problems and, when the sheet
// has its cell, the cell's number.
struct ProofCharacter {
  uint8_t problems = 0;
  bool has_cell = false;
  uint32_t index = 0;
};

// The bar under a character with a problem: this far below its cell, this
// high.
constexpr int kProofBarGap = 2;
constexpr int kProofBarHeight = 6;

// Where everything goes on the picture.
struct TranslationProofLayout {
  int cell_size = 0;
  int scale = 1;
  int side = 0;  // cell_size * scale
  int width = 0;
  int title_height = 0;
  int line_height = 0;  // label, cells and bar
  uint32_t lines = 0;   // the lines shown
  int height = 0;
};

// The layout for lines_wanted lines of cells of cell_size (at least 1): as
// many as the picture's size limits let it show. Never fails.
TranslationProofLayout PlanTranslationProof(int cell_size, uint32_t lines_wanted);

// The top-left corner of the enlarged cell of the character at position
// (from 0) of the picture's line number row (from 0); never fails.
void ProofCharacterPlace(const TranslationProofLayout& layout, uint32_t row, uint32_t position,
                         int& x, int& y);

// The picture: title_lines atop the legend, then the lines. sheet is 24-bit.
// Throws ImageTooLarge() when memory runs out.
RasterImage DrawTranslationProof(const TranslationProofLayout& layout, const RasterImage& sheet,
                                 const std::vector<std::string>& title_lines,
                                 const std::vector<std::string>& file_names,
                                 const std::vector<ProofLine>& lines,
                                 const std::function<ProofCharacter(uint32_t)>& character_of);

}  // namespace talvo
