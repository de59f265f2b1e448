/*
 * Draws a translation's lines as a 24-bit picture in which each character is the sheet's cell
 * enlarged by a whole factor, or a black cell, with a bar and a frame marking its problems.
 * PlanTranslationProof fixes the scale, the sizes and how many lines fit. ProofCharacterPlace
 * turns a line and a position into a cell's corner, which DrawTranslationProof uses to place each
 * cell, each line's label above it and its cut mark after it. DrawTranslationProof fills the page,
 * lets PutTitle draw the title and legend band, then asks character_of for each character's
 * problems and cell index.
 */
#include "fontsheet/translation_proof.h"

#include <algorithm>
#include <cstring>

#include "fontsheet/check_translation.h"
#include "fontsheet/proof_sheet.h"
#include "fontsheet/sheet_layout.h"

namespace talvo {

namespace {

constexpr int kMargin = 8;
constexpr int kLabelGap = 4;  // between a line's label and its cells
constexpr int kBarGap = kProofBarGap;
constexpr int kBarHeight = kProofBarHeight;
constexpr int kLineGap = 12;  // between one line's bars and the next label
constexpr int kSwatchSide = 16;
constexpr int kTitleLines = 4;  // the facts; the legend's lines follow
// title_height reserves exactly this many lines below the title lines for the legend PutTitle
// draws.
constexpr int kLegendLines =
    kTranslationProblemCount + 1;  // each problem, and the mark of a cut line
// PlanTranslationProof adds this many text advances to the width, after the longest line's cells.
constexpr int kCutMarkChars = 16;  // room for ">> 123456 more"
// A sheet of tiny cells still gives the picture at least 100 characters of text width.
constexpr int kLeastWidth = 100 * kProofTextAdvance;

constexpr Rgb kBackground{32, 32, 32};
constexpr Rgb kTitleBackground{16, 16, 16};
constexpr Rgb kTextColour{235, 235, 235};
constexpr Rgb kLabelColour{170, 170, 170};
constexpr Rgb kGameBackground{0, 0, 0};  // a cell the sheet does not have
constexpr Rgb kCutMarkColour{255, 255, 255};

// The problems that leave the character no cell of the sheet to show.
constexpr uint8_t kNoCell = kNotInCodePage | kSingleByte | kNotInTable | kOutsideSheet;

// Several problems can be set at once; the order of kTranslationProblems decides which one colours
// the bar and frame, and null means no bit matched.
const TranslationProblemKind* FirstProblem(uint8_t problems) {
  for (const TranslationProblemKind& kind : kTranslationProblems)
    if ((problems & kind.bit) != 0) return &kind;
  return nullptr;
}

// The sheet's cell, each pixel a square of scale a side.
void PutSheetCell(RasterImage& page, int x, int y, const RasterImage& sheet, uint32_t index,
                  int cell_size, int scale) {
  const CellPoint cell = CellOrigin(static_cast<uint16_t>(index), static_cast<uint8_t>(cell_size));
  for (int row = 0; row < cell_size; ++row) {
    // Each source row is widened into the first of its scale page rows, every 3-byte pixel written
    // scale times; for example, cell_size 8 and scale 3 give a run of 24 pixels.
    const uint8_t* from = sheet.ScanLine(cell.y + row) + 3 * static_cast<size_t>(cell.x);
    uint8_t* to = page.ScanLine(y + row * scale) + 3 * static_cast<size_t>(x);
    for (int column = 0; column < cell_size; ++column) {
      for (int k = 0; k < scale; ++k) memcpy(to + 3 * (column * scale + k), from + 3 * column, 3);
    }
    // The other page rows of this source row copy that widened run whole; with scale 1 this loop
    // does nothing.
    for (int k = 1; k < scale; ++k)
      memcpy(page.ScanLine(y + row * scale + k) + 3 * static_cast<size_t>(x), to,
             3 * static_cast<size_t>(cell_size * scale));
  }
}

void PutTitle(RasterImage& page, const TranslationProofLayout& layout,
              const std::vector<std::string>& title_lines) {
  FillProofArea(page, 0, 0, page.Width(), layout.title_height, kTitleBackground);
  const int right = page.Width() - kMargin;
  int top = kMargin;
  // Title lines beyond kTitleLines are dropped, and fewer leave a gap, since the legend starts at
  // the fixed top set below.
  for (size_t i = 0; i < title_lines.size() && i < kTitleLines; ++i) {
    PutProofText(page, kMargin, top, right, title_lines[i], kTextColour);
    top += kProofTextLineHeight;
  }
  top = kMargin + kTitleLines * kProofTextLineHeight;
  const int text_left = kMargin + kSwatchSide + kProofTextAdvance;
  for (const TranslationProblemKind& kind : kTranslationProblems) {
    // Each swatch is a black square framed in its problem's colour, as a character the game cannot
    // show appears in the lines below.
    FillProofArea(page, kMargin, top, kSwatchSide, kSwatchSide, kGameBackground);
    PaintProofRing(page, kMargin, top, kSwatchSide, kSwatchSide, kind.colour);
    PutProofText(page, text_left, top, right, std::string(kind.word) + ": " + kind.meaning,
                 kTextColour);
    top += kProofTextLineHeight;
  }
  PutProofText(page, kMargin, top, right,
               ">> a line cut after " + std::to_string(kMaxProofLineCharacters) +
                   " characters, with how many more it has",
               kCutMarkColour);
}

}  // namespace

TranslationProofLayout PlanTranslationProof(int cell_size, uint32_t lines_wanted) {
  TranslationProofLayout layout;
  // A cell_size of 0 or less becomes 1, so the divisions below never divide by zero.
  layout.cell_size = std::max(cell_size, 1);
  // This is the smallest whole factor that makes side at least kProofCellMinSide; for example,
  // cell_size 12 and a minimum of 32 give (32 + 11) / 12 = 3, so side is 36.
  layout.scale = std::max(1, (kProofCellMinSide + layout.cell_size - 1) / layout.cell_size);
  layout.side = layout.cell_size * layout.scale;
  // The width holds both margins, a full line of kMaxProofLineCharacters cells and the cut mark
  // after it, but is never below kLeastWidth.
  layout.width = std::max<int>(
      kLeastWidth, 2 * kMargin + static_cast<int>(kMaxProofLineCharacters) * layout.side +
                       kProofTextAdvance * kCutMarkChars);
  layout.title_height = kMargin + (kTitleLines + kLegendLines) * kProofTextLineHeight + kMargin;
  layout.line_height =
      kProofTextLineHeight + kLabelGap + layout.side + kBarGap + kBarHeight + kLineGap;
  // As many lines as the page's height and pixel limits leave room for.
  const int64_t by_height =
      (kMaxProofPageHeight - layout.title_height - kMargin) / layout.line_height;
  // Dividing the pixel limit by the width first turns it into a height, which is then used like
  // the height limit.
  const int64_t by_pixels =
      (kMaxProofPagePixels / layout.width - layout.title_height - kMargin) / layout.line_height;
  // When the title alone exceeds a limit, a negative quotient is clamped to 0, which leaves a
  // picture of just the title and a margin.
  const int64_t fits = std::max<int64_t>(0, std::min(by_height, by_pixels));
  layout.lines = static_cast<uint32_t>(std::min<int64_t>(lines_wanted, fits));
  layout.height =
      layout.title_height + kMargin + static_cast<int>(layout.lines) * layout.line_height;
  return layout;
}

void ProofCharacterPlace(const TranslationProofLayout& layout, uint32_t row, uint32_t position,
                         int& x, int& y) {
  // Cells sit side by side with no gap; y skips the title band, the top margin, the earlier lines,
  // and this line's label and label gap.
  x = kMargin + static_cast<int>(position) * layout.side;
  y = layout.title_height + kMargin + static_cast<int>(row) * layout.line_height +
      kProofTextLineHeight + kLabelGap;
}

RasterImage DrawTranslationProof(const TranslationProofLayout& layout, const RasterImage& sheet,
                                 const std::vector<std::string>& title_lines,
                                 const std::vector<std::string>& file_names,
                                 const std::vector<ProofLine>& lines,
                                 const std::function<ProofCharacter(uint32_t)>& character_of) {
  RasterImage page;
  // The page is 24-bit like the sheet, so PutSheetCell can copy 3-byte pixels straight across.
  page.SetPixelFormat(PixelFormat::pf24bit);
  page.SetWidth(layout.width);
  page.SetHeight(layout.height);
  FillProofArea(page, 0, 0, layout.width, layout.height, kBackground);
  PutTitle(page, layout, title_lines);
  const int right = layout.width - kMargin;
  // Drawing stops at whichever is fewer: the lines the layout has room for or the lines given.
  for (uint32_t row = 0; row < layout.lines && row < lines.size(); ++row) {
    const ProofLine& line = lines[row];
    int x = 0, y = 0;
    ProofCharacterPlace(layout, row, 0, x, y);
    // A file index out of range gives an empty name, so the label starts with " line".
    const std::string& name = line.file < file_names.size() ? file_names[line.file] : "";
    PutProofText(page, kMargin, y - kLabelGap - kProofTextLineHeight, right,
                 name + " line " + std::to_string(line.line), kLabelColour);
    uint32_t position = 0;
    for (uint32_t character : line.characters) {
      ProofCharacterPlace(layout, row, position++, x, y);
      const ProofCharacter shown = character_of(character);
      const TranslationProblemKind* problem = FirstProblem(shown.problems);
      // A cell is copied only when the sheet has one and no kNoCell problem rules it out;
      // otherwise its place is painted black.
      if (shown.has_cell && (shown.problems & kNoCell) == 0) {
        PutSheetCell(page, x, y, sheet, shown.index, layout.cell_size, layout.scale);
      } else {
        FillProofArea(page, x, y, layout.side, layout.side, kGameBackground);
      }
      if (problem == nullptr) continue;
      // The bar under every character with a problem; the frame round those
      // the game cannot show.
      FillProofArea(page, x, y + layout.side + kBarGap, layout.side, kBarHeight, problem->colour);
      // A kEmptyCell character keeps the sheet's pixels but is still framed, like characters with
      // no cell.
      if ((shown.problems & (kNoCell | kEmptyCell)) != 0)
        PaintProofRing(page, x, y, layout.side, layout.side, problem->colour);
    }
    // The mark goes where the next character would have stood, centred vertically on the cell row.
    if (line.more > 0) {
      ProofCharacterPlace(layout, row, position, x, y);
      PutProofText(page, x + kProofTextAdvance / 2, y + (layout.side - kProofTextLineHeight) / 2,
                   right, ">> " + std::to_string(line.more) + " more", kCutMarkColour);
    }
  }
  return page;
}

}  // namespace talvo
