// The cell grid of a font sheet.
#pragma once

#include <cstdint>

namespace talvo {

constexpr int kGridColumns = 16;

struct CellPoint {
  int x = 0;
  int y = 0;
};

// Top-left pixel of the cell of a code index: 16 square cells to a row.
CellPoint CellOrigin(uint16_t index, uint8_t cell_size);

}  // namespace talvo
