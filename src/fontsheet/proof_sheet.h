// Proof pages: the cells of a drawn range enlarged on 24-bit pages a person
// opens in any viewer, each labelled with its code index (decimal) and its
// code (hex) in a small built-in digit font, and framed in one colour for each
// way the cell is doubtful. The pages keep the sheet's 16 columns, so a cell
// stands where its index says; each page holds whole rows and is no taller
// than kMaxProofPageHeight.
#pragma once

#include <cstdint>
#include <vector>

#include "image/palette.h"
#include "image/raster_image.h"

namespace talvo {

// Many viewers and image libraries refuse images taller than about 16,384
// pixels or bigger than some tens of megapixels by default.
constexpr int kMaxProofPageHeight = 16000;
constexpr int64_t kMaxProofPagePixels = int64_t{24} << 20;

// The most pages a range can need: a sheet row a page.
constexpr uint32_t kMaxProofPages = 65536 / 16;

// Cells are enlarged by a whole factor to at least this many pixels a side.
constexpr int kProofCellMinSide = 48;

// The ways a drawn cell can be doubtful, as bits of one byte.
enum CellDoubt : uint8_t {
  kDoubtFallback = 1,  // drawn from a face other than the chosen one
  kDoubtMissing = 2,   // no installed face has the character: a box
  kDoubtCutTop = 4,    // ink cut at the taken rectangle's (or the canvas's) top
  kDoubtCutBottom = 8,
  kDoubtCutLeft = 16,
  kDoubtCutRight = 32,
  kDoubtOutside = 64,           // the cell lies wholly or partly outside the sheet
  kDoubtNotOneCharacter = 128,  // the code's bytes are not one character in the code page
};
constexpr uint8_t kDoubtCut = kDoubtCutTop | kDoubtCutBottom | kDoubtCutLeft | kDoubtCutRight;

// The frame colours, one per kind. The outer ring tells what was drawn (a box,
// another character, another face), the inner one what the sheet keeps of it
// (nothing or part outside it, cut ink); where a ring has two kinds, the one
// listed first wins.
constexpr Rgb kMissingFrame{230, 0, 0};            // red, outer
constexpr Rgb kNotOneCharacterFrame{200, 0, 200};  // magenta, outer
constexpr Rgb kFallbackFrame{0, 128, 255};         // blue, outer
constexpr Rgb kOutsideFrame{0, 200, 80};           // green, inner
constexpr Rgb kCutFrame{255, 190, 0};              // amber, inner

// Where everything goes on the pages of one range.
struct ProofLayout {
  int cell_size = 0;  // the sheet's cell side
  int scale = 1;      // the enlargement
  int tile_width = 0;
  int tile_height = 0;
  int page_width = 0;
  uint32_t first = 0;  // the range's code indices
  uint32_t last = 0;
  uint32_t first_row = 0;  // the sheet row of first
  uint32_t rows_per_page = 1;
  uint32_t pages = 0;
};

// A point on a page.
struct ProofPoint {
  uint32_t page = 0;  // counted from 0
  int x = 0;
  int y = 0;
};

// The layout of the range first..last (first <= last) for cells of cell_size
// (at least 1) pixels; never fails.
ProofLayout PlanProof(int cell_size, uint32_t first, uint32_t last);

// The page and top-left corner of the enlarged cell of index; never fails.
ProofPoint ProofCellOrigin(const ProofLayout& layout, uint32_t index);

// The height of page (below layout.pages): a margin above the rows it holds,
// all of a full page's but on the last page; never fails.
int ProofPageHeight(const ProofLayout& layout, uint32_t page);

// The longest file a proof page can be: the pixel limit at 3 bytes a pixel,
// each row padded, and the headers.
constexpr uint64_t kMaxProofFileBytes =
    54 + 3 * static_cast<uint64_t>(kMaxProofPagePixels) + 3 * kMaxProofPageHeight;

// Whether file is a proof page as NewProofPage makes and a check saves it:
// a 24-bit BMP of a width some cell size gives, within the height limit, and
// of exactly its length. Never fails.
bool IsProofPageFile(const std::vector<uint8_t>& file);

// The width of each frame ring around an enlarged cell.
constexpr int kProofFrameWidth = 3;

// A page with its background and, for each cell of the range on it, an empty
// box labelled with the code index; a cell left undrawn stays so.
// Throws ImageTooLarge() when memory runs out.
RasterImage NewProofPage(const ProofLayout& layout, uint32_t page);

// Puts a drawn cell (a 24-bit image of cell_size a side) enlarged in its place
// on its page, its code in hex under the index, framed for its doubts; never
// fails.
void PutProofCell(RasterImage& page, const ProofLayout& layout, uint32_t index, uint16_t code,
                  const RasterImage& cell, uint8_t doubts);

}  // namespace talvo
