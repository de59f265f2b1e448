// How the glyphs of a style sit in their cells: per style, copy rectangle and
// code table, how many glyphs lose ink at each edge of the part taken (as -c
// counts a cut), the face's own and those other faces lend apart, whether some
// other offset would keep them, and the margins of the ink in the cell.
// Measures every code as Fit does (fit_text_offset.h: the style's face at 36
// points, white on black, on a canvas with room on every side), then places
// the glyphs at sx, sy, or with Fit=1 at the offset Fit chooses for the whole
// table. For comparison it also says what the offset that centres the box of
// every glyph, lent ones included, would cut.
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
// table by itself (Fit still measures the whole table).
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

// The glyphs of the codes low to high (code values), with ink.
std::vector<talvo::GlyphInk> InkOf(const talvo::RangeInk& range, const talvo::WordCodeTable& table,
                                   uint16_t low, uint16_t high) {
  std::vector<talvo::GlyphInk> glyphs;
  for (const talvo::GlyphInk& g : range.glyphs) {
    const uint16_t code = talvo::CodeAt(table, g.index);
    if (g.lit.any && code >= low && code <= high) glyphs.push_back(g);
  }
  return glyphs;
}

// Glyphs cut, as -c counts them, own and lent.
struct Tally {
  size_t own = 0, lent = 0;
};

Tally CutAt(const std::vector<talvo::GlyphInk>& glyphs, const talvo::CopyRect& rect, int x, int y) {
  Tally t;
  for (const talvo::GlyphInk& g : glyphs) {
    if (!talvo::GlyphCut(g, rect, x, y)) continue;
    (g.lent ? t.lent : t.own) += 1;
  }
  return t;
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

// The face's own glyphs that lose ink at each edge.
struct Edges {
  size_t top = 0, bottom = 0, left = 0, right = 0;
};

Edges OwnCutEdges(const std::vector<talvo::GlyphInk>& glyphs, const Part& p, int x, int y) {
  Edges c;
  for (const talvo::GlyphInk& g : glyphs) {
    if (g.lent || !g.ink.any) continue;
    c.top += y + g.ink.top < p.top;
    c.bottom += y + g.ink.bottom > p.bottom;
    c.left += x + g.ink.left < p.left;
    c.right += x + g.ink.right > p.right;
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
  const talvo::FontStyle style = talvo::ReadFontStyle(settings, argv[3], talvo::SystemCodePages());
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
    request.code_pages = style.code_pages;
    talvo::FontPtr font = talvo::OpenFont(request);
    const uint32_t last = talvo::CodeCount(table) - 1;
    const talvo::RangeInk range = talvo::MeasureRange(*font, table, 0, last, style.blank_code);
    // What Fit chooses for the whole table, and the offset centring every
    // glyph's ink, lent ones included.
    const talvo::FitResult fit = talvo::FitRange(range, rect);
    talvo::InkBox every;
    for (const talvo::GlyphInk& g : range.glyphs) {
      if (!g.lit.any) continue;
      if (!every.any) every = g.lit;
      every.left = std::min(every.left, g.lit.left);
      every.top = std::min(every.top, g.lit.top);
      every.right = std::max(every.right, g.lit.right);
      every.bottom = std::max(every.bottom, g.lit.bottom);
    }
    const talvo::CopyRect section = rect;
    const talvo::FitResult centred_all = talvo::CentreInk(every, section);
    const char* how = "as set";
    if (rect.fit) {
      rect = fit.rect;
      how = rect.fit_size ? "sized and placed by Fit" : "chosen by Fit";
    }
    const std::vector<talvo::GlyphInk> glyphs = InkOf(range, table, low, high);
    const Part part = PartTaken(rect);
    size_t lent = 0;
    for (const talvo::GlyphInk& g : glyphs) lent += g.lent;
    std::printf("[%s] [%s] %s codes %04X-%04X, cell %d: face %s, sx=%d sy=%d (%s)\n", argv[3],
                argv[4], argv[2], low, high, cell, talvo::GetFontInfo(*font).family.c_str(),
                rect.text_x, rect.text_y, how);
    std::printf("  %zu glyphs with ink, %zu of them lent by other faces or boxes\n", glyphs.size(),
                lent);
    if (glyphs.empty()) return 0;
    const Tally cuts = CutAt(glyphs, rect, rect.text_x, rect.text_y);
    const Edges edges = OwnCutEdges(glyphs, part, rect.text_x, rect.text_y);
    std::printf(
        "  cells cut: %zu of the face's own (top %zu, bottom %zu, left %zu, right %zu), "
        "%zu lent\n",
        cuts.own, edges.top, edges.bottom, edges.left, edges.right, cuts.lent);
    const Tally fit_cuts = CutAt(glyphs, fit.rect, fit.text_x, fit.text_y);
    const Tally all_cuts = CutAt(glyphs, section, centred_all.text_x, centred_all.text_y);
    std::printf(
        "  Fit (sx=%d sy=%d%s) cuts %zu own, %zu lent; centring every glyph's ink, lent "
        "ones included (sx=%d sy=%d), cuts %zu own, %zu lent\n",
        fit.text_x, fit.text_y, fit.centred ? "" : ", off centre", fit_cuts.own, fit_cuts.lent,
        centred_all.text_x, centred_all.text_y, all_cuts.own, all_cuts.lent);
    if (rect.fit_size || !rect.fit) {
      talvo::CopyRect sized = rect;
      sized.fit_size = true;
      const talvo::FitResult s = talvo::FitRange(range, sized);
      std::printf("  FitSize=1 would take SR=SB=%d (canvas %d x %d) at sx=%d sy=%d\n", s.rect.width,
                  s.rect.canvas_width, s.rect.canvas_height, s.text_x, s.text_y);
    }
    talvo::InkBox all;
    size_t reach[4] = {0, 0, 0, 0};  // the first own glyph reaching each edge of the box
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const talvo::InkBox& b = glyphs[i].lit;
      if (glyphs[i].lent) continue;
      if (!all.any) all = b;
      if (b.top < all.top) all.top = b.top, reach[0] = i;
      if (b.bottom > all.bottom) all.bottom = b.bottom, reach[1] = i;
      if (b.left < all.left) all.left = b.left, reach[2] = i;
      if (b.right > all.right) all.right = b.right, reach[3] = i;
    }
    if (!all.any) return 0;
    auto code = [&](size_t i) { return talvo::CodeAt(table, glyphs[i].index); };
    std::printf(
        "  the own glyphs' box is reached first by codes top %04X, bottom %04X, left %04X, "
        "right %04X\n",
        code(reach[0]), code(reach[1]), code(reach[2]), code(reach[3]));
    if (all.right - all.left <= part.right - part.left &&
        all.bottom - all.top <= part.bottom - part.top) {
      std::printf("  offsets that cut no own glyph: sx %d to %d, sy %d to %d\n",
                  part.left - all.left, part.right - all.right, part.top - all.top,
                  part.bottom - all.bottom);
    } else {
      std::printf("  no offset keeps every own glyph: the part taken is too small\n");
    }
    double sum[4] = {0, 0, 0, 0};
    const double scale_x = static_cast<double>(cell) / rect.width;
    const double scale_y = static_cast<double>(cell) / rect.height;
    size_t own = 0;
    for (const talvo::GlyphInk& g : glyphs) {
      if (g.lent) continue;
      const talvo::InkBox& b = g.lit;
      ++own;
      sum[0] += (rect.text_y + b.top - rect.top) * scale_y;
      sum[1] += (rect.top + rect.height - rect.text_y - b.bottom) * scale_y;
      sum[2] += (rect.text_x + b.left - rect.left) * scale_x;
      sum[3] += (rect.left + rect.width - rect.text_x - b.right) * scale_x;
    }
    const double n = static_cast<double>(own);
    std::printf("  ink box of the own glyphs: %d x %d in the %d x %d part taken\n",
                all.right - all.left, all.bottom - all.top, rect.width, rect.height);
    std::printf(
        "  its margins in the cell (px, negative: cut): top %.2f, bottom %.2f, left %.2f, "
        "right %.2f\n",
        (rect.text_y + all.top - rect.top) * scale_y,
        (rect.top + rect.height - rect.text_y - all.bottom) * scale_y,
        (rect.text_x + all.left - rect.left) * scale_x,
        (rect.left + rect.width - rect.text_x - all.right) * scale_x);
    std::printf(
        "  mean margins of an own glyph in the cell (px): top %.2f, bottom %.2f, left %.2f, "
        "right %.2f\n",
        sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cell_fit: %s\n", e.what());
    return 1;
  }
  return 0;
}
