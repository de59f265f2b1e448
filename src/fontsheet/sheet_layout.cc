/*
 * Gives the top-left pixel of each code index's square sheet cell.
 */
#include "fontsheet/sheet_layout.h"

namespace talvo {

CellPoint CellOrigin(uint16_t index, uint8_t cell_size) {
  CellPoint p;
  p.x = cell_size * (index % kGridColumns);
  p.y = cell_size * (index / kGridColumns);
  return p;
}

}  // namespace talvo
