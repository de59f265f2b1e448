// Proof pages: the cells of a drawn range enlarged on 24-bit pages a person
// opens in any viewer, each labelled with its code index (decimal) and its
// code (hex) in a small built-in digit font, and framed in one colour for each
// way the cell is doubtful. Every page opens with a title band that says what
// made it (table, range, style, faces, rectangle and offset, cell size, the
// page's indices) and what each frame colour means, in a built-in ASCII font.
// The pages keep the sheet's 16 columns, so a cell stands where its index
// says; each page holds whole rows and is no taller than kMaxProofPageHeight.
// The summary page gathers the doubtful cells of the range, each enlarged and
// framed as on its proof page, with its index, code, character, problem and
// that page's name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/palette.h"
#include "image/raster_image.h"

#include "fontsheet/cell_measure.h"

namespace talvo {

// Many viewers and image libraries refuse images taller than about 16,384
// pixels or bigger than some tens of megapixels by default.
constexpr int kMaxProofPageHeight = 16000;
constexpr int64_t kMaxProofPagePixels = int64_t{24} << 20;

// The most pages a range can need: a sheet row a page.
constexpr uint32_t kMaxProofPages = 65536 / 16;

// Cells are enlarged by a whole factor to at least this many pixels a side.
constexpr int kProofCellMinSide = 48;

// The frame colours, one per kind.
constexpr Rgb kMissingFrame{230, 0, 0};            // red, outer
constexpr Rgb kNotOneCharacterFrame{200, 0, 200};  // magenta, outer
constexpr Rgb kFallbackFrame{0, 128, 255};         // blue, outer
constexpr Rgb kOutsideFrame{0, 200, 80};           // green, inner
constexpr Rgb kCutFrame{255, 190, 0};              // amber, inner

// The two frame rings around an enlarged cell: the outer one tells what was
// drawn (a box, another character, another face), the inner one what the
// sheet keeps of it (nothing or part, as the cell lies outside it; cut ink).
enum class FrameRing : uint8_t { Outer, Inner };

// One kind of doubt as the pages show it: the bits that mark it, its word in
// the report and on the pages, its frame and what the legend says of it.
// Where several kinds of one ring meet in a cell, the first listed frames it.
struct DoubtKind {
  uint8_t bits;
  const char* word;
  Rgb frame;
  FrameRing ring;
  const char* meaning;
};

// Every kind, in the order the legend lists them: each page's legend, the
// frames and the summary are made from this one table.
constexpr DoubtKind kDoubtKinds[] = {
    {kDoubtMissing, "missing", kMissingFrame, FrameRing::Outer,
     "no installed face has the character: drawn as a box"},
    {kDoubtNotOneCharacter, "not-one-character", kNotOneCharacterFrame, FrameRing::Outer,
     "the code is not one character in the style's code page"},
    {kDoubtFallback, "fallback", kFallbackFrame, FrameRing::Outer,
     "drawn with a face other than the style's"},
    {kDoubtOutside, "outside", kOutsideFrame, FrameRing::Inner,
     "the cell lies wholly or partly outside the sheet"},
    {kDoubtCut, "cut", kCutFrame, FrameRing::Inner,
     "ink cut off at an edge of the rectangle taken or of the canvas"},
};
constexpr int kDoubtKindCount = static_cast<int>(sizeof kDoubtKinds / sizeof kDoubtKinds[0]);

// What made the pages, for their title bands: texts as the user wrote them
// (UTF-8; what is not ASCII shows as U+XXXX).
struct ProofFacts {
  std::string code_table;  // the code table's file name
  std::string style;       // the style section, and the face, weight and character set asked for
  std::string faces;       // the faces that drew the cells shown
  std::string rectangle;   // the rectangle section, the canvas, the offset and the part taken
};

// Where everything goes on the pages of one range.
struct ProofLayout {
  int cell_size = 0;  // the sheet's cell side
  int scale = 1;      // the enlargement
  int tile_width = 0;
  int tile_height = 0;
  int page_width = 0;
  int title_height = 0;  // the title band atop each page
  uint32_t first = 0;    // the range's code indices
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

// The height of page (below layout.pages): its title band and a margin above
// the rows it holds, all of a full page's but on the last page; never fails.
int ProofPageHeight(const ProofLayout& layout, uint32_t page);

// A page is made from the top down in bands: its head (the title band and the
// margin under it), then a band of tile_height rows for each sheet row it
// holds. The head is drawn last, once the faces of the page's cells are known.
int ProofHeadHeight(const ProofLayout& layout);

// The page row where the band of sheet_row (a row of the range) starts, on
// the page that holds it; never fails.
int ProofRowTop(const ProofLayout& layout, uint32_t sheet_row);

// The longest file a proof page can be: the pixel limit at 3 bytes a pixel
// with a filter byte a row, deflated without gain, and the chunks around it.
constexpr uint64_t kMaxProofFileBytes =
    1024 + 2 * (3 * static_cast<uint64_t>(kMaxProofPagePixels) + kMaxProofPageHeight);

// Whether file is a proof page as a check saves it: a PNG of 8-bit RGB of a
// width some cell size gives, within the height limit, of a header, one data
// chunk and the end chunk and nothing after it. Never fails.
bool IsProofPageFile(const std::vector<uint8_t>& file);

// The width of each frame ring around an enlarged cell.
constexpr int kProofFrameWidth = 3;

// Draws the band of sheet_row in band, which is made a 24-bit image of
// page_width x tile_height unless it is one (the band before it, once
// written): the background and, for each cell of the range in that row, an
// empty box labelled with the code index; a cell left undrawn stays so.
// Throws ImageTooLarge() when memory runs out, leaving band without pixels.
void RedrawProofRow(RasterImage& band, const ProofLayout& layout, uint32_t sheet_row);

// The first and last code index of the range on page; never fails.
void ProofPageIndices(const ProofLayout& layout, uint32_t page, uint32_t& first, uint32_t& last);

// The head of page: its title band (the facts, the range and the page's
// indices, and the legend; text past the page's right edge left off) and the
// margin under it. Throws ImageTooLarge() when memory runs out.
RasterImage NewProofHead(const ProofLayout& layout, uint32_t page, const ProofFacts& facts);

// Puts a drawn cell (pixels: cell_size rows of 3 bytes a pixel, blue first)
// enlarged in its place, its code in hex under the index, framed for its
// doubts, on image, which shows the page from page row top down (a band, or
// a whole page from 0); what falls outside image is left off. Never fails.
void PutProofCell(RasterImage& image, int top, const ProofLayout& layout, uint32_t index,
                  uint16_t code, const uint8_t* pixels, uint8_t doubts);

// The words of doubts, as the report and the summary give them: each kind's
// word, a cut with its sides (cut-top, cut-left, ...), separated by spaces.
// Never fails.
std::string DoubtWords(uint8_t doubts);

// A doubtful cell as the summary page shows it.
struct SummaryCell {
  uint32_t index = 0;
  uint16_t code = 0;
  std::vector<uint32_t> characters;  // the code's characters
  uint8_t doubts = 0;
  std::string page;             // the proof page's file name
  std::vector<uint8_t> pixels;  // the cell as drawn: cell_size rows of 3 bytes a pixel
};

// The most cells a summary page can show for the layout; never fails.
uint32_t SummaryCapacity(const ProofLayout& layout);

// The top-left corner of the enlarged cell of the summary's entry number
// entry (counted from 0), page 0; never fails.
ProofPoint SummaryCellOrigin(const ProofLayout& layout, uint32_t entry);

// The summary page of a range: its title band (facts.faces are the faces of
// the whole range), then each of cells (at most SummaryCapacity) enlarged and
// framed with its facts, then, when more cells were doubtful than it shows,
// a line saying how many more the report lists (doubtful counts them all).
// Throws ImageTooLarge() when memory runs out.
RasterImage NewSummaryPage(const ProofLayout& layout, const ProofFacts& facts,
                           const std::vector<SummaryCell>& cells, uint32_t doubtful,
                           const std::string& report_name);

// The built-in ASCII font and the flat fills of the pages, for other pictures
// of the tool: text (UTF-8; what is not printable ASCII as U+XXXX) with its
// top-left corner at (left, top), ending in ".." where it would pass right;
// returns where it ends. Each character takes kProofTextAdvance pixels, a
// line kProofTextLineHeight. Never fails.
constexpr int kProofTextAdvance = 12;
constexpr int kProofTextLineHeight = 20;
int PutProofText(RasterImage& page, int left, int top, int right, const std::string& text,
                 Rgb colour);

// A rectangle filled, clipped to the page; never fails.
void FillProofArea(RasterImage& page, int left, int top, int width, int height, Rgb colour);

// A ring of kProofFrameWidth pixels whose outer edge is the box; never fails.
void PaintProofRing(RasterImage& page, int left, int top, int width, int height, Rgb colour);

}  // namespace talvo
