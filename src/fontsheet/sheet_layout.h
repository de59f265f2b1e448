// The cell grid of a font sheet and the names shown in the font line.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

constexpr int kGridColumns = 16;

struct CellPoint {
  int x = 0;
  int y = 0;
};

// Top-left pixel of the cell of a code index: 16 square cells to a row.
CellPoint CellOrigin(uint16_t index, uint8_t cell_size);

// Display name of a configured character-set number; "UNKNOWN" for others.
std::string CharsetName(int32_t charset);

// "Normal" (0) and "Bold" (1).
extern const char* const StyleNames[2];

}  // namespace talvo
