#include "fontsheet/proof_sheet.h"

#include <algorithm>
#include <cstdio>

#include "base/byte_reader.h"

namespace talvo {

namespace {

constexpr int kPageMargin = 8;
constexpr int kTileGap = 8;
// Two rings around a cell: the outer one for the face (another face, or none),
// the inner one for cut ink.
constexpr int kFrameRings = 2;
constexpr int kBoxMargin = kFrameRings * kProofFrameWidth;

// The digit font: 3 x 5 dots a digit, drawn at kDotSize pixels a dot.
constexpr int kDotSize = 2;
constexpr int kGlyphAdvance = 4 * kDotSize;
constexpr int kLineHeight = 6 * kDotSize;
constexpr int kLabelHeight = 2 * kLineHeight + kDotSize;
constexpr int kLabelChars = 5;  // the widest label: a code index of up to 65535
constexpr int kLabelWidth = kLabelChars * kGlyphAdvance - kDotSize;

// Rows of three dots, the top row first, as the low three bits (left dot high).
constexpr uint8_t kHexDigits[16][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2},
    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 7, 4, 7}, {7, 4, 7, 4, 4},
};

constexpr Rgb kPageBackground{32, 32, 32};
constexpr Rgb kBoxBackground{56, 56, 56};
constexpr Rgb kUndrawnCell{96, 96, 96};  // a cell of the range left undrawn (the blank code)
constexpr Rgb kLabelColor{220, 220, 220};

void FillArea(RasterImage& page, int left, int top, int width, int height, Rgb color) {
  const int right = std::min(left + width, page.Width());
  const int bottom = std::min(top + height, page.Height());
  for (int y = std::max(top, 0); y < bottom; ++y) {
    uint8_t* row = page.ScanLine(y);
    for (int x = std::max(left, 0); x < right; ++x) {
      row[3 * x] = color.blue;
      row[3 * x + 1] = color.green;
      row[3 * x + 2] = color.red;
    }
  }
}

// A ring of kProofFrameWidth pixels whose outer edge is the given box.
void FrameRing(RasterImage& page, int left, int top, int side_w, int side_h, Rgb color) {
  const int w = kProofFrameWidth;
  FillArea(page, left, top, side_w, w, color);
  FillArea(page, left, top + side_h - w, side_w, w, color);
  FillArea(page, left, top, w, side_h, color);
  FillArea(page, left + side_w - w, top, w, side_h, color);
}

void DrawDigits(RasterImage& page, int left, int top, const char* text) {
  for (int i = 0; text[i] != '\0'; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) continue;
    for (int row = 0; row < 5; ++row) {
      for (int dot = 0; dot < 3; ++dot) {
        if ((kHexDigits[digit][row] >> (2 - dot) & 1) == 0) continue;
        FillArea(page, left + i * kGlyphAdvance + dot * kDotSize, top + row * kDotSize, kDotSize,
                 kDotSize, kLabelColor);
      }
    }
  }
}

int EnlargedSide(const ProofLayout& layout) { return layout.cell_size * layout.scale; }

// Labels are centred over the cell's box, or start at its left edge when wider.
int LabelLeft(const ProofLayout& layout, const ProofPoint& cell) {
  const int box = EnlargedSide(layout) + 2 * kBoxMargin;
  return cell.x - kBoxMargin + std::max(0, (box - kLabelWidth) / 2);
}

}  // namespace

ProofLayout PlanProof(int cell_size, uint32_t first, uint32_t last) {
  ProofLayout layout;
  layout.cell_size = std::max(cell_size, 1);
  layout.scale = std::max(1, (kProofCellMinSide + layout.cell_size - 1) / layout.cell_size);
  const int box = EnlargedSide(layout) + 2 * kBoxMargin;
  layout.tile_width = std::max(box, kLabelWidth) + kTileGap;
  layout.tile_height = kLabelHeight + box + kTileGap;
  layout.page_width = kPageMargin + 16 * layout.tile_width;
  layout.first = first;
  layout.last = last;
  layout.first_row = first / 16;
  // The margin above the rows counts against both limits.
  const int64_t by_height = (kMaxProofPageHeight - kPageMargin) / layout.tile_height;
  const int64_t by_pixels =
      (kMaxProofPagePixels / layout.page_width - kPageMargin) / layout.tile_height;
  layout.rows_per_page =
      static_cast<uint32_t>(std::max<int64_t>(1, std::min(by_height, by_pixels)));
  const uint32_t rows = last / 16 - layout.first_row + 1;
  layout.pages = (rows + layout.rows_per_page - 1) / layout.rows_per_page;
  return layout;
}

ProofPoint ProofCellOrigin(const ProofLayout& layout, uint32_t index) {
  const uint32_t row = index / 16 - layout.first_row;
  ProofPoint point;
  point.page = row / layout.rows_per_page;
  const int tile_x = kPageMargin + static_cast<int>(index % 16) * layout.tile_width;
  const int tile_y =
      kPageMargin + static_cast<int>(row % layout.rows_per_page) * layout.tile_height;
  const int box = EnlargedSide(layout) + 2 * kBoxMargin;
  point.x = tile_x + (layout.tile_width - kTileGap - box) / 2 + kBoxMargin;
  point.y = tile_y + kLabelHeight + kBoxMargin;
  return point;
}

namespace {

// The sheet rows on page, a full page's or fewer on the last one.
uint32_t RowsOnPage(const ProofLayout& layout, uint32_t page) {
  return std::min(layout.rows_per_page,
                  layout.last / 16 - layout.first_row + 1 - page * layout.rows_per_page);
}

}  // namespace

bool IsProofPageFile(const std::vector<uint8_t>& file) {
  constexpr size_t kHeaders = 54;
  ByteReader r = MakeReader(file.data(), file.size());
  const bool bm = ReadU8(r) == 'B' && ReadU8(r) == 'M';
  Seek(r, 10);
  const uint32_t offset = ReadU32(r);
  const uint32_t info_size = ReadU32(r);
  const int32_t width = ReadI32(r);
  const int32_t height = ReadI32(r);
  Skip(r, 2);  // planes
  const uint16_t bits = ReadU16(r);
  const uint32_t compression = ReadU32(r);
  if (!r.ok || !bm || offset != kHeaders || info_size != 40 || bits != 24 || compression != 0)
    return false;
  if (height <= 0 || height > kMaxProofPageHeight) return false;
  bool page_width = false;
  for (int cell = 1; cell <= 255 && !page_width; ++cell)
    page_width = PlanProof(cell, 0, 0).page_width == width;
  if (!page_width) return false;
  const uint64_t stride = (static_cast<uint64_t>(width) * 3 + 3) / 4 * 4;
  return file.size() == kHeaders + stride * static_cast<uint64_t>(height);
}

int ProofPageHeight(const ProofLayout& layout, uint32_t page) {
  return kPageMargin + static_cast<int>(RowsOnPage(layout, page)) * layout.tile_height;
}

RasterImage NewProofPage(const ProofLayout& layout, uint32_t page) {
  const uint32_t rows = RowsOnPage(layout, page);
  RasterImage image;
  image.SetPixelFormat(PixelFormat::pf24bit);
  image.SetWidth(layout.page_width);
  image.SetHeight(ProofPageHeight(layout, page));
  FillArea(image, 0, 0, image.Width(), image.Height(), kPageBackground);
  const uint32_t first_index =
      std::max(layout.first, (layout.first_row + page * layout.rows_per_page) * 16);
  const uint32_t last_index = std::min(layout.last, first_index / 16 * 16 + rows * 16 - 1);
  const int side = EnlargedSide(layout);
  for (uint32_t index = first_index; index <= last_index; ++index) {
    const ProofPoint at = ProofCellOrigin(layout, index);
    FillArea(image, at.x - kBoxMargin, at.y - kBoxMargin, side + 2 * kBoxMargin,
             side + 2 * kBoxMargin, kBoxBackground);
    FillArea(image, at.x, at.y, side, side, kUndrawnCell);
    char label[16];
    snprintf(label, sizeof label, "%u", static_cast<unsigned>(index));
    DrawDigits(image, LabelLeft(layout, at), at.y - kBoxMargin - kLabelHeight, label);
  }
  return image;
}

void PutProofCell(RasterImage& page, const ProofLayout& layout, uint32_t index, uint16_t code,
                  const RasterImage& cell, uint8_t doubts) {
  const ProofPoint at = ProofCellOrigin(layout, index);
  char label[8];
  snprintf(label, sizeof label, "%04X", static_cast<unsigned>(code));
  DrawDigits(page, LabelLeft(layout, at), at.y - kBoxMargin - kLabelHeight + kLineHeight, label);
  const int scale = layout.scale;
  const int side = std::min({layout.cell_size, cell.Width(), cell.Height()});
  for (int y = 0; y < side; ++y) {
    const uint8_t* from = cell.ScanLine(y);
    for (int x = 0; x < side; ++x) {
      const Rgb color{from[3 * x + 2], from[3 * x + 1], from[3 * x]};
      FillArea(page, at.x + x * scale, at.y + y * scale, scale, scale, color);
    }
  }
  const int box = EnlargedSide(layout) + 2 * kBoxMargin;
  const int outer_x = at.x - kBoxMargin;
  const int outer_y = at.y - kBoxMargin;
  if ((doubts & kDoubtMissing) != 0) {
    FrameRing(page, outer_x, outer_y, box, box, kMissingFrame);
  } else if ((doubts & kDoubtNotOneCharacter) != 0) {
    FrameRing(page, outer_x, outer_y, box, box, kNotOneCharacterFrame);
  } else if ((doubts & kDoubtFallback) != 0) {
    FrameRing(page, outer_x, outer_y, box, box, kFallbackFrame);
  }
  const int w = kProofFrameWidth;
  if ((doubts & kDoubtOutside) != 0) {
    FrameRing(page, outer_x + w, outer_y + w, box - 2 * w, box - 2 * w, kOutsideFrame);
  } else if ((doubts & kDoubtCut) != 0) {
    FrameRing(page, outer_x + w, outer_y + w, box - 2 * w, box - 2 * w, kCutFrame);
  }
}

}  // namespace talvo
