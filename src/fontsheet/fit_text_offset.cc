#include "fontsheet/fit_text_offset.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace talvo {

namespace {

constexpr int kBytesPerPixel = 3;

// FitSize=1 makes the part taken no larger than this a side, whatever the
// margin asks: it is far more than any glyph of the 36-point font needs.
constexpr int64_t kLargestFitSide = 4096;

// The search for the offset that cuts the fewest glyphs looks at the cells of
// a grid made of the edges where some glyph starts or stops being cut; a
// range of real glyphs makes a few hundred a side. Past this many cells (a
// face of wildly different glyphs), the centred offset stands.
constexpr int64_t kLargestSearchGrid = int64_t{1} << 22;

// Rounds towards minus infinity, so that an odd spare pixel goes the same way
// whatever the sign.
int64_t HalfDown(int64_t value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A canvas with `pad` pixels of room round the text's character cell.
struct MeasuringCanvas {
  int pad = 0;
  PixelView view;
  std::vector<uint8_t> pixels;
};

MeasuringCanvas MakeCanvas(const FontInfo& info) {
  MeasuringCanvas c;
  const int em = std::max(info.em_pixels, 1);
  const int cell_height = std::max(info.ascent + info.descent, em);
  c.pad = std::max(em, cell_height);
  // A code is one character, or two when its lead byte is no lead byte in the
  // code page: two ems of advance.
  c.view.width = 2 * c.pad + 2 * em;
  c.view.height = 2 * c.pad + cell_height;
  c.view.bytes_per_pixel = kBytesPerPixel;
  c.view.stride = static_cast<ptrdiff_t>(c.view.width) * kBytesPerPixel;
  c.pixels.assign(static_cast<size_t>(c.view.stride) * c.view.height, 0);
  c.view.top_row = c.pixels.data();
  return c;
}

void Extend(InkBox& box, int32_t x, int32_t y) {
  if (!box.any) {
    box = InkBox{true, x, y, x + 1, y + 1};
    return;
  }
  box.left = std::min(box.left, x);
  box.right = std::max(box.right, x + 1);
  box.top = std::min(box.top, y);
  box.bottom = std::max(box.bottom, y + 1);
}

void Unite(InkBox& box, const InkBox& more) {
  if (!more.any) return;
  if (!box.any) {
    box = more;
    return;
  }
  box.left = std::min(box.left, more.left);
  box.top = std::min(box.top, more.top);
  box.right = std::max(box.right, more.right);
  box.bottom = std::max(box.bottom, more.bottom);
}

// A glyph reaching past the measuring canvas (which a sane face never does)
// counts as having ink out to its image's edge there.
void StretchToImage(InkBox& box, const InkBox& image, const PixelView& view, int pad) {
  if (!box.any) return;
  if (image.left + pad < 0) box.left = image.left;
  if (image.top + pad < 0) box.top = image.top;
  if (image.right + pad > view.width) box.right = image.right;
  if (image.bottom + pad > view.height) box.bottom = image.bottom;
}

// Reads the ink of the text just drawn from the canvas, and blackens it
// again: only the glyph images hold ink, the rest of the canvas stays black.
bool TakeGlyph(MeasuringCanvas& c, const TextBounds& bounds, GlyphInk& glyph) {
  if (bounds.empty) return false;
  const int pad = c.pad;
  const PixelView& view = c.view;
  glyph.image = InkBox{true, Clamp32(bounds.left - pad), Clamp32(bounds.top - pad),
                       Clamp32(bounds.right - pad), Clamp32(bounds.bottom - pad)};
  const int x0 = static_cast<int>(std::clamp<int64_t>(bounds.left, 0, view.width));
  const int x1 = static_cast<int>(std::clamp<int64_t>(bounds.right, x0, view.width));
  const int y0 = static_cast<int>(std::clamp<int64_t>(bounds.top, 0, view.height));
  const int y1 = static_cast<int>(std::clamp<int64_t>(bounds.bottom, y0, view.height));
  for (int y = y0; y < y1; ++y) {
    uint8_t* row = view.top_row + y * view.stride;
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = row + x * kBytesPerPixel;
      const uint8_t value = InkLevel(p);
      if (value == 0) continue;
      Extend(glyph.lit, x - pad, y - pad);
      if (value >= kInkThreshold) Extend(glyph.ink, x - pad, y - pad);
    }
    std::memset(row + x0 * kBytesPerPixel, 0, static_cast<size_t>(x1 - x0) * kBytesPerPixel);
  }
  StretchToImage(glyph.lit, glyph.image, view, pad);
  StretchToImage(glyph.ink, glyph.image, view, pad);
  return true;
}

// The edges of the part taken and of the canvas, as the check sees them.
struct Edges {
  int64_t left, top, right, bottom;  // the part taken, whichever way its extents point
  int64_t width, height;             // the canvas
};

Edges EdgesOf(const CopyRect& r) {
  const int64_t right = int64_t{r.left} + r.width, bottom = int64_t{r.top} + r.height;
  return Edges{std::min<int64_t>(r.left, right),     std::min<int64_t>(r.top, bottom),
               std::max<int64_t>(r.left, right),     std::max<int64_t>(r.top, bottom),
               std::max<int64_t>(r.canvas_width, 0), std::max<int64_t>(r.canvas_height, 0)};
}

// The offsets lo to hi (inclusive; none when lo > hi) along one axis at which
// a glyph with ink from ink_lo to ink_hi and an image from image_lo to
// image_hi (exclusive ends) loses nothing.
struct Span {
  int64_t lo, hi;
};

Span KeptAt(bool has_ink, int64_t ink_lo, int64_t ink_hi, int64_t image_lo, int64_t image_hi,
            int64_t part_lo, int64_t part_hi, int64_t canvas) {
  Span s{-image_lo, canvas - image_hi};
  if (has_ink) {
    s.lo = std::max(s.lo, part_lo - ink_lo);
    s.hi = std::min(s.hi, part_hi - ink_hi);
  }
  return s;
}

struct Offset {
  int64_t x, y;
};

// The offset, nearest to `centre`, at which the fewest glyphs are cut. Each
// glyph is kept on a rectangle of offsets; the edges of those rectangles cut
// the plane into a grid whose cells each keep one set of glyphs, counted with
// a two-dimensional running sum.
Offset FewestCutsNear(const std::vector<const GlyphInk*>& glyphs, const CopyRect& rect,
                      Offset centre) {
  const Edges e = EdgesOf(rect);
  std::vector<Span> xs, ys;
  std::vector<int64_t> grid_x, grid_y;
  for (const GlyphInk* g : glyphs) {
    const Span x = KeptAt(g->ink.any, g->ink.left, g->ink.right, g->image.left, g->image.right,
                          e.left, e.right, e.width);
    const Span y = KeptAt(g->ink.any, g->ink.top, g->ink.bottom, g->image.top, g->image.bottom,
                          e.top, e.bottom, e.height);
    if (x.lo > x.hi || y.lo > y.hi) continue;  // cut wherever it goes
    xs.push_back(x);
    ys.push_back(y);
    grid_x.insert(grid_x.end(), {x.lo, x.hi + 1});
    grid_y.insert(grid_y.end(), {y.lo, y.hi + 1});
  }
  if (xs.empty()) return centre;
  for (std::vector<int64_t>* grid : {&grid_x, &grid_y}) {
    std::sort(grid->begin(), grid->end());
    grid->erase(std::unique(grid->begin(), grid->end()), grid->end());
  }
  const size_t nx = grid_x.size(), ny = grid_y.size();
  if (static_cast<int64_t>(nx) * static_cast<int64_t>(ny) > kLargestSearchGrid) return centre;
  auto at = [](const std::vector<int64_t>& grid, int64_t v) {
    return static_cast<size_t>(std::lower_bound(grid.begin(), grid.end(), v) - grid.begin());
  };
  // Cell (i, j) holds the offsets grid_x[i] .. grid_x[i + 1] - 1 by
  // grid_y[j] .. grid_y[j + 1] - 1.
  std::vector<int32_t> kept(nx * ny, 0);
  for (size_t k = 0; k < xs.size(); ++k) {
    const size_t i0 = at(grid_x, xs[k].lo), i1 = at(grid_x, xs[k].hi + 1);
    const size_t j0 = at(grid_y, ys[k].lo), j1 = at(grid_y, ys[k].hi + 1);
    ++kept[i0 * ny + j0];
    --kept[i1 * ny + j0];
    --kept[i0 * ny + j1];
    ++kept[i1 * ny + j1];
  }
  for (size_t i = 0; i < nx; ++i) {
    for (size_t j = 0; j < ny; ++j) {
      int32_t& k = kept[i * ny + j];
      if (i > 0) k += kept[(i - 1) * ny + j];
      if (j > 0) k += kept[i * ny + j - 1];
      if (i > 0 && j > 0) k -= kept[(i - 1) * ny + j - 1];
    }
  }
  int32_t most = 0;
  Offset best = centre;
  int64_t best_distance = 0;
  for (size_t i = 0; i + 1 < nx; ++i) {
    for (size_t j = 0; j + 1 < ny; ++j) {
      const int32_t k = kept[i * ny + j];
      if (k < most || k == 0) continue;
      const Offset nearest{std::clamp(centre.x, grid_x[i], grid_x[i + 1] - 1),
                           std::clamp(centre.y, grid_y[j], grid_y[j + 1] - 1)};
      const int64_t dx = nearest.x - centre.x, dy = nearest.y - centre.y;
      const int64_t distance = dx * dx + dy * dy;
      if (k > most || distance < best_distance) {
        most = k;
        best = nearest;
        best_distance = distance;
      }
    }
  }
  return best;
}

}  // namespace

RangeInk MeasureRange(Font& font, const WordCodeTable& table, uint32_t first, uint32_t last,
                      uint16_t blank_code) {
  MeasuringCanvas canvas = MakeCanvas(GetFontInfo(font));
  RangeInk range;
  const FontRunStats& stats = GetFontRunStats(font);
  for (uint32_t b = first; b <= last && b < CodeCount(table); ++b) {
    if (CodeAt(table, b) == blank_code) continue;
    const int64_t lent_before = stats.fallback_characters + stats.missing_characters;
    DrawText(canvas.view, font, Rgb{0, 0, 0}, canvas.pad, canvas.pad, BytesAt(table, b));
    GlyphInk glyph;
    glyph.index = b;
    glyph.lent = stats.fallback_characters + stats.missing_characters > lent_before;
    if (TakeGlyph(canvas, LastTextBounds(font), glyph)) range.glyphs.push_back(glyph);
  }
  return range;
}

InkBox MeasureRangeInk(Font& font, const WordCodeTable& table, uint32_t first, uint32_t last,
                       uint16_t blank_code) {
  InkBox ink;
  for (const GlyphInk& glyph : MeasureRange(font, table, first, last, blank_code).glyphs)
    Unite(ink, glyph.lit);
  return ink;
}

FitResult CentreInk(const InkBox& ink, const CopyRect& rect) {
  FitResult fit;
  fit.rect = rect;
  fit.text_x = rect.text_x;
  fit.text_y = rect.text_y;
  if (!ink.any) return fit;
  fit.outcome = FitOutcome::Centred;
  const int64_t ink_w = int64_t{ink.right} - ink.left;
  const int64_t ink_h = int64_t{ink.bottom} - ink.top;
  // The ink's left edge lands at text_x + ink.left; half of what the part
  // leaves over goes to each side.
  const int64_t x = int64_t{rect.left} - ink.left + HalfDown(int64_t{rect.width} - ink_w);
  const int64_t y = int64_t{rect.top} - ink.top + HalfDown(int64_t{rect.height} - ink_h);
  fit.text_x = fit.rect.text_x = Clamp32(x);
  fit.text_y = fit.rect.text_y = Clamp32(y);
  fit.ink_width = Clamp32(ink_w);
  fit.ink_height = Clamp32(ink_h);
  const int64_t ink_x = int64_t{fit.text_x} + ink.left;
  const int64_t ink_y = int64_t{fit.text_y} + ink.top;
  fit.gap_left = Clamp32(ink_x - rect.left);
  fit.gap_right = Clamp32(int64_t{rect.left} + rect.width - (ink_x + ink_w));
  fit.gap_top = Clamp32(ink_y - rect.top);
  fit.gap_bottom = Clamp32(int64_t{rect.top} + rect.height - (ink_y + ink_h));
  return fit;
}

bool GlyphCut(const GlyphInk& glyph, const CopyRect& rect, int64_t x, int64_t y) {
  if (!glyph.image.any) return false;
  const Edges e = EdgesOf(rect);
  const InkBox& ink = glyph.ink;
  if (ink.any && (x + ink.left < e.left || x + ink.right > e.right || y + ink.top < e.top ||
                  y + ink.bottom > e.bottom)) {
    return true;
  }
  const InkBox& image = glyph.image;
  return x + image.left < 0 || x + image.right > e.width || y + image.top < 0 ||
         y + image.bottom > e.height;
}

FitResult FitRange(const RangeInk& range, const CopyRect& rect) {
  // The glyphs that place the table: the face's own, or every glyph when the
  // face draws none of the range.
  std::vector<const GlyphInk*> placing;
  InkBox box;
  for (const GlyphInk& g : range.glyphs) {
    if (g.lent || !g.lit.any) continue;
    placing.push_back(&g);
    Unite(box, g.lit);
  }
  if (!box.any) {
    placing.clear();
    for (const GlyphInk& g : range.glyphs) {
      placing.push_back(&g);
      Unite(box, g.lit);
    }
  }
  CopyRect r = rect;
  const bool sized = rect.fit_size && box.any;
  if (sized) {
    const int64_t ink_side = std::max(int64_t{box.right} - box.left, int64_t{box.bottom} - box.top);
    const int64_t side =
        std::clamp<int64_t>(ink_side + 2 * int64_t{rect.fit_margin}, 1, kLargestFitSide);
    r.width = r.height = static_cast<int32_t>(side);
    // The canvas grows to hold the part taken (as far as a canvas of twice
    // the largest part would), and never shrinks.
    r.canvas_width = std::max<int32_t>(
        r.canvas_width, Clamp32(std::min(int64_t{r.left} + side, 2 * kLargestFitSide)));
    r.canvas_height = std::max<int32_t>(
        r.canvas_height, Clamp32(std::min(int64_t{r.top} + side, 2 * kLargestFitSide)));
  }
  FitResult fit = CentreInk(box, r);
  fit.sized = sized;
  if (fit.outcome == FitOutcome::NoInk) return fit;
  const Offset centre{fit.text_x, fit.text_y};
  const Offset chosen = FewestCutsNear(placing, r, centre);
  if (chosen.x != centre.x || chosen.y != centre.y) {
    // The gaps of the box where it now lies.
    const int64_t dx = chosen.x - centre.x, dy = chosen.y - centre.y;
    fit.text_x = fit.rect.text_x = Clamp32(chosen.x);
    fit.text_y = fit.rect.text_y = Clamp32(chosen.y);
    fit.gap_left = Clamp32(fit.gap_left + dx);
    fit.gap_right = Clamp32(fit.gap_right - dx);
    fit.gap_top = Clamp32(fit.gap_top + dy);
    fit.gap_bottom = Clamp32(fit.gap_bottom - dy);
    fit.centred = false;
  }
  for (const GlyphInk& g : range.glyphs) {
    const bool cut = GlyphCut(g, r, fit.text_x, fit.text_y);
    if (g.lent) {
      ++fit.lent;
      fit.lent_cut += cut;
    } else {
      ++fit.own;
      fit.own_cut += cut;
    }
  }
  return fit;
}

}  // namespace talvo
