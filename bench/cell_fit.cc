// How the glyphs of a style sit in their cells: per style, copy rectangle and
// code table, how many glyphs lose ink at each edge of the part taken, whether
// some other offset would keep them, and the margins of the ink in the cell.
// Draws every code as the sheet builder does (the style's face at 36 points,
// white on black, at sx, sy; with Fit=1 at the offset Fit chooses) on a canvas
// with room on every side, so that the ink a glyph loses is seen; a lit pixel
// is any pixel above 0.
//
// Build by hand from the repository root, after the main build:
//
//   g++ -O2 -std=c++17 -Isrc bench/cell_fit.cc build/libtalvo_fontsheet.a
//       build/libtalvo_settings.a build/libtalvo_text.a build/libtalvo_image.a
//       build/libtalvo_os.a $(pkg-config --cflags --libs freetype2 fontconfig)
//       -o build/cell_fit
//   (one command line; for Windows, x86_64-w64-mingw32-g++ -static with the
//   libraries of build-win/ and -lgdi32, run under Wine)
//   build/cell_fit examples/TalvoFont.ini build/CodeTable/gb2312.bin
//       SimplifiedChinese SimplifiedChineseCell 24 [first-last]
//
// Arguments: settings file, code table, font style section, copy rectangle
// section, FontHeight, and optionally a range of code values in hex (B0A1-C8FE
// measures only the Hangul syllables of KS X 1001) to measure a part of the
// table by itself.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "os/file_io.h"

#include "text/font.h"

#include "settings/copy_rect.h"
#include "settings/font_style.h"
#include "settings/settings_file.h"

#include "fontsheet/code_table.h"
#include "fontsheet/fit_text_offset.h"

namespace {

using talvo::InkBox;

// Each glyph's ink relative to the text origin, as the sheet builder would put
// it down (no clipping).
std::vector<InkBox> GlyphInk(talvo::Font& font, const talvo::WordCodeTable& table, uint16_t blank,
                             uint16_t low, uint16_t high, size_t& drawn,
                             std::vector<uint16_t>& codes) {
  const talvo::FontInfo& info = talvo::GetFontInfo(font);
  const int em = std::max(info.em_pixels, 1);
  const int cell = std::max(info.ascent + info.descent, em);
  const int pad = 2 * std::max(em, cell);
  talvo::PixelView view;
  view.width = 2 * pad + 2 * em;
  view.height = 2 * pad + cell;
  view.stride = view.width * 3;
  std::vector<uint8_t> pixels(static_cast<size_t>(view.stride) * view.height);
  view.top_row = pixels.data();
  std::vector<InkBox> boxes;
  drawn = 0;
  for (uint32_t b = 0; b < talvo::CodeCount(table); ++b) {
    const uint16_t code = talvo::CodeAt(table, b);
    if (code == blank || code < low || code > high) continue;
    ++drawn;
    std::memset(pixels.data(), 0, pixels.size());
    talvo::DrawText(view, font, talvo::Rgb{0, 0, 0}, pad, pad, talvo::BytesAt(table, b));
    InkBox box;
    for (int y = 0; y < view.height; ++y) {
      const uint8_t* row = pixels.data() + static_cast<size_t>(y) * view.stride;
      for (int x = 0; x < view.width; ++x) {
        if (row[3 * x] == 0 && row[3 * x + 1] == 0 && row[3 * x + 2] == 0) continue;
        if (!box.any) box = InkBox{true, x - pad, y - pad, x - pad + 1, y - pad + 1};
        box.left = std::min(box.left, x - pad);
        box.right = std::max(box.right, x - pad + 1);
        box.top = std::min(box.top, y - pad);
        box.bottom = std::max(box.bottom, y - pad + 1);
      }
    }
    if (box.any) boxes.push_back(box), codes.push_back(code);
  }
  return boxes;
}

// The part of the canvas taken: the copy rectangle cut to the canvas, whose
// edges clip the text as well.
struct Part {
  int left, top, right, bottom;
};

Part PartTaken(const talvo::CopyRect& r) {
  return Part{std::max(r.left, 0), std::max(r.top, 0), std::min(r.left + r.width, r.canvas_width),
              std::min(r.top + r.height, r.canvas_height)};
}

struct Cuts {
  size_t top = 0, bottom = 0, left = 0, right = 0, any = 0;
};

Cuts CountCuts(const std::vector<InkBox>& boxes, const Part& p, int x, int y) {
  Cuts c;
  for (const InkBox& b : boxes) {
    const bool t = y + b.top<p.top, bo = y + b.bottom> p.bottom;
    const bool l = x + b.left<p.left, r = x + b.right> p.right;
    c.top += t;
    c.bottom += bo;
    c.left += l;
    c.right += r;
    c.any += t || bo || l || r;
  }
  return c;
}

bool ParseRange(const char* text, uint16_t& low, uint16_t& high) {
  unsigned a = 0, b = 0;
  if (std::sscanf(text, "%x-%x", &a, &b) != 2 || a > 0xFFFF || b > 0xFFFF || a > b) return false;
  low = static_cast<uint16_t>(a);
  high = static_cast<uint16_t>(b);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: cell_fit <settings file> <code table> <style> <rect> <FontHeight> "
                 "[first-last hex codes]\n");
    return 2;
  }
  std::vector<uint8_t> ini;
  talvo::WordCodeTable table;
  if (!talvo::ReadWholeFile(argv[1], ini) || !talvo::ReadWholeFile(argv[2], table.bytes)) {
    std::fprintf(stderr, "cell_fit: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  const talvo::Settings settings = talvo::SettingsFromText(std::string(ini.begin(), ini.end()));
  const talvo::FontStyle style = talvo::ReadFontStyle(settings, argv[3]);
  talvo::CopyRect rect = talvo::ReadCopyRect(settings, argv[4]);
  const int cell = std::atoi(argv[5]);
  uint16_t low = 0, high = 0xFFFF;
  if (argc > 6 && !ParseRange(argv[6], low, high)) {
    std::fprintf(stderr, "cell_fit: bad code range %s (want e.g. B0A1-C8FE)\n", argv[6]);
    return 2;
  }
  try {
    talvo::FontRequest request;
    request.name = style.face_name;
    request.charset = style.charset & 0xFF;
    request.bold = style.bold;
    request.file = style.font_file;
    request.face_index = style.face_index;
    talvo::FontPtr font = talvo::OpenFont(request);
    const char* how = "as set";
    if (rect.fit) {
      // The offset the sheet builder would choose for the whole table.
      talvo::FontPtr measuring = talvo::OpenFont(request);
      const talvo::FitResult fit =
          talvo::CentreInk(talvo::MeasureRangeInk(*measuring, table, 0, talvo::CodeCount(table) - 1,
                                                  style.blank_code),
                           rect);
      rect.text_x = fit.text_x;
      rect.text_y = fit.text_y;
      how = "chosen by Fit";
    }
    size_t drawn = 0;
    std::vector<uint16_t> codes;
    const std::vector<InkBox> boxes =
        GlyphInk(*font, table, style.blank_code, low, high, drawn, codes);
    const Part part = PartTaken(rect);
    std::printf("[%s] [%s] %s codes %04X-%04X, cell %d: face %s, sx=%d sy=%d (%s)\n", argv[3],
                argv[4], argv[2], low, high, cell, talvo::GetFontInfo(*font).family.c_str(),
                rect.text_x, rect.text_y, how);
    std::printf("  %zu codes drawn, %zu with ink\n", drawn, boxes.size());
    if (boxes.empty()) return 0;
    const Cuts cuts = CountCuts(boxes, part, rect.text_x, rect.text_y);
    std::printf("  glyphs cut: top %zu, bottom %zu, left %zu, right %zu (%zu in all)\n", cuts.top,
                cuts.bottom, cuts.left, cuts.right, cuts.any);
    // The fewest glyphs any offset within an em cuts, nearest the one used.
    size_t best = cuts.any;
    int best_x = rect.text_x, best_y = rect.text_y;
    for (int d = 1; d <= 48 && best > 0; ++d) {
      for (int y = rect.text_y - d; y <= rect.text_y + d; ++y) {
        for (int x = rect.text_x - d; x <= rect.text_x + d; ++x) {
          if (std::abs(x - rect.text_x) != d && std::abs(y - rect.text_y) != d) continue;
          const size_t n = CountCuts(boxes, part, x, y).any;
          if (n < best) best = n, best_x = x, best_y = y;
        }
      }
    }
    std::printf("  fewest glyphs another offset cuts: %zu (sx=%d sy=%d)\n", best, best_x, best_y);
    InkBox all = boxes[0];
    size_t reach[4] = {0, 0, 0, 0};  // the first glyph reaching each edge of the box
    for (size_t i = 0; i < boxes.size(); ++i) {
      const InkBox& b = boxes[i];
      if (b.top < all.top) all.top = b.top, reach[0] = i;
      if (b.bottom > all.bottom) all.bottom = b.bottom, reach[1] = i;
      if (b.left < all.left) all.left = b.left, reach[2] = i;
      if (b.right > all.right) all.right = b.right, reach[3] = i;
    }
    std::printf(
        "  the box's edges are reached first by codes top %04X, bottom %04X, left %04X, "
        "right %04X\n",
        codes[reach[0]], codes[reach[1]], codes[reach[2]], codes[reach[3]]);
    if (all.right - all.left <= part.right - part.left &&
        all.bottom - all.top <= part.bottom - part.top) {
      std::printf("  offsets that cut no glyph: sx %d to %d, sy %d to %d\n", part.left - all.left,
                  part.right - all.right, part.top - all.top, part.bottom - all.bottom);
    } else {
      std::printf("  no offset keeps every glyph: the part taken is too small\n");
    }
    double sum[4] = {0, 0, 0, 0};
    const double scale_x = static_cast<double>(cell) / rect.width;
    const double scale_y = static_cast<double>(cell) / rect.height;
    for (const InkBox& b : boxes) {
      sum[0] += (rect.text_y + b.top - rect.top) * scale_y;
      sum[1] += (rect.top + rect.height - rect.text_y - b.bottom) * scale_y;
      sum[2] += (rect.text_x + b.left - rect.left) * scale_x;
      sum[3] += (rect.left + rect.width - rect.text_x - b.right) * scale_x;
    }
    const double n = static_cast<double>(boxes.size());
    std::printf("  ink box of all glyphs: %d x %d in the %d x %d part taken\n",
                all.right - all.left, all.bottom - all.top, rect.width, rect.height);
    std::printf(
        "  its margins in the cell (px, negative: cut): top %.2f, bottom %.2f, left %.2f, "
        "right %.2f\n",
        (rect.text_y + all.top - rect.top) * scale_y,
        (rect.top + rect.height - rect.text_y - all.bottom) * scale_y,
        (rect.text_x + all.left - rect.left) * scale_x,
        (rect.left + rect.width - rect.text_x - all.right) * scale_x);
    std::printf(
        "  mean margins of a glyph in the cell (px): top %.2f, bottom %.2f, left %.2f, "
        "right %.2f\n",
        sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cell_fit: %s\n", e.what());
    return 1;
  }
  return 0;
}
