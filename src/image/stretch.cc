// The halftone stretch: exact area averaging.
//
// Along an axis with source extent S and destination extent D, destination
// pixel i covers the source span [i S / D, (i + 1) S / D). Measured in units
// of 1 / D of a source pixel, with the common factor g = gcd(S, D) taken out,
// the part of source pixel j inside that span is an integer weight, and the
// weights of one destination pixel add up to S / g. A destination pixel's
// channel is then sum(c x wx x wy) / (Sx / g x Sy / g), rounded to nearest
// with halves up: the exact mean of the area, shrinking or enlarging alike.
// Equal extents give weights of 1 over one pixel, so pixels copy unchanged.
//
// A negative extent makes a rectangle run left (up) from its origin, the
// origin pixel excluded; extents of opposite sign along an axis mirror. Only
// destination pixels inside the destination image are computed, and source
// pixels outside the source image add their weight with the colour black
// without being read.
//
// The work is per row, with weights set up once per axis. A 24- or 32-bit
// source read in place, with weight totals small enough for sums of 32 bits
// (every shape but extreme ones), is summed down first: for each destination
// row, the bytes of its source rows over the columns read are weighted and
// added in vector code, and each destination pixel then weighs its few
// horizontal taps from those sums. Any other source (decoded a row at a
// time) or shape is summed across first: each source row is summed
// horizontally once (kept for a neighbouring destination row that shares
// it), and the horizontal sums are weighted into the destination row;
// integer ratios wholly inside the source take plain box sums there. Sums
// are exact integers, so either order gives the same bytes. Equal extents
// copy, and unmirrored halvings of a 24- or 32-bit source, the shape of a
// font sheet's cells stretched once a character, skip the axes too.
#include "image/stretch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "image/pixel_rows.h"

namespace talvo {

namespace {

using Wide = unsigned __int128;

// The largest product of the two axes' weight totals for which sums,
// rounding and its check stay within 64 bits (512 x 2^54 = 2^63).
constexpr uint64_t kMaxNarrowTotal = uint64_t{1} << 54;

struct Axis {
  int dst_first = 0;               // first destination coordinate drawn
  int count = 0;                   // destination pixels drawn
  std::vector<int64_t> src_first;  // per drawn pixel: first source coordinate read
  std::vector<size_t> tap_begin;   // count + 1 offsets into weight
  std::vector<uint64_t> weight;    // one per source pixel read
  uint64_t total = 0;              // weights of a destination pixel, outside parts included
  int64_t src_lo = 0;              // source coordinates read: [src_lo, src_hi)
  int64_t src_hi = 0;
  bool clipped = false;  // some destination pixel reaches outside the source
};

void BuildAxis(int64_t dst_origin, int64_t dst_extent, int64_t src_origin, int64_t src_extent,
               int dst_limit, int src_limit, Axis& a) {
  const int64_t d = std::llabs(dst_extent), s = std::llabs(src_extent);
  const int64_t dst_low = dst_extent < 0 ? dst_origin + dst_extent : dst_origin;
  const int64_t src_low = src_extent < 0 ? src_origin + src_extent : src_origin;
  const bool mirror = (dst_extent < 0) != (src_extent < 0);
  const int64_t g = std::gcd(d, s);
  a.total = static_cast<uint64_t>(s / g);
  const int64_t first = std::max<int64_t>(dst_low, 0);
  const int64_t last = std::min<int64_t>(dst_low + d, dst_limit);
  if (first >= last) return;
  a.dst_first = static_cast<int>(first);
  a.count = static_cast<int>(last - first);
  a.src_first.reserve(static_cast<size_t>(a.count));
  a.tap_begin.reserve(static_cast<size_t>(a.count) + 1);
  // The taps are counted first and allocated at once: one request, refused
  // at once when memory cannot hold them, rather than a vector doubling.
  uint64_t taps = 0;
  for (int64_t x = first; x < last; ++x) {
    const int64_t i = mirror ? d - 1 - (x - dst_low) : x - dst_low;
    const int64_t j0 = i * s / d, j1 = (i * s + s - 1) / d;
    const int64_t c0 = std::max(j0, -src_low), c1 = std::min(j1, src_limit - 1 - src_low);
    if (c0 <= c1) taps += static_cast<uint64_t>(c1 - c0 + 1);
  }
  if (taps > a.weight.max_size()) throw std::bad_alloc();
  a.weight.reserve(static_cast<size_t>(taps));
  a.tap_begin.push_back(0);
  a.src_lo = src_limit;
  a.src_hi = 0;
  for (int64_t x = first; x < last; ++x) {
    const int64_t i = mirror ? d - 1 - (x - dst_low) : x - dst_low;
    const int64_t span0 = i * s, span1 = span0 + s;  // in units of 1 / d
    const int64_t j0 = span0 / d, j1 = (span1 - 1) / d;
    const int64_t c0 = std::max(j0, -src_low), c1 = std::min(j1, src_limit - 1 - src_low);
    if (c0 != j0 || c1 != j1) a.clipped = true;
    a.src_first.push_back(src_low + c0);
    for (int64_t j = c0; j <= c1; ++j) {
      int64_t w = std::min((j + 1) * d, span1) - std::max(j * d, span0);
      a.weight.push_back(static_cast<uint64_t>(w / g));
    }
    if (c0 <= c1) {
      a.src_lo = std::min(a.src_lo, src_low + c0);
      a.src_hi = std::max(a.src_hi, src_low + c1 + 1);
    }
    a.tap_begin.push_back(a.weight.size());
  }
}

// Rows of the source as colours: read in place for 24- and 32-bit pixels,
// decoded into a line of 4-byte colours for every other format.
struct SourceRows {
  const uint8_t* top = nullptr;
  ptrdiff_t step = 0;
  int bytes_per_pixel = 4;  // of what Segment returns
  bool direct = false;
  PixelLayout layout;
  std::vector<uint8_t> line;
  std::vector<uint8_t> snapshot;  // the source's rows when it is also the destination
};

// Row y of the source; pixel x lies at (x - origin) x bytes_per_pixel.
const uint8_t* Segment(SourceRows& s, int64_t y, int64_t lo, int64_t hi, int64_t& origin) {
  const uint8_t* row = s.top + y * s.step;
  if (s.direct) {
    origin = 0;
    return row;
  }
  DecodeRow(s.layout, row, static_cast<int>(lo), static_cast<int>(hi - lo), s.line.data());
  origin = lo;
  return s.line.data();
}

// Columns [lo, hi) of the source are all that is read: a source of another
// format is decoded into a line of that many colours, not of its whole width.
void PrepareSource(const RasterImage& src, bool same_image, int64_t lo, int64_t hi, SourceRows& s) {
  const PixelFormat f = src.Format();
  const int bits = src.BitsPerPixel();
  s.direct = (bits == 24 || bits == 32) && f != PixelFormat::pfCustom;
  s.bytes_per_pixel = s.direct ? bits / 8 : 4;
  s.top = src.ScanLine(0);
  s.step = src.Height() > 1 ? src.ScanLine(1) - src.ScanLine(0) : 0;
  if (same_image) {
    const size_t row_bytes = src.RowBytes();
    s.snapshot.resize(row_bytes * static_cast<size_t>(src.Height()));
    for (int y = 0; y < src.Height(); ++y)
      std::memcpy(s.snapshot.data() + row_bytes * static_cast<size_t>(y), src.ScanLine(y),
                  row_bytes);
    s.top = s.snapshot.data();
    s.step = static_cast<ptrdiff_t>(row_bytes);
  }
  if (!s.direct) {
    uint32_t masks[3];
    src.GetColorMasks(masks);
    s.layout = MakeLayout(f, bits, masks, src.HasPalette() ? &src.GetPalette() : nullptr);
    s.line.resize(static_cast<size_t>(std::max<int64_t>(hi - lo, 0)) * 4);
  }
}

// Where a stretch draws: the destination's pixels, and the offset by which a
// plan made for one place is moved to another.
struct Target {
  PixelView view;
  int offset_x = 0;
  int offset_y = 0;
};

// Destination pixel x of row y of the plan, moved by the target's offset.
inline uint8_t* TargetPixel(const Target& t, int x, int y) {
  return t.view.top_row + static_cast<ptrdiff_t>(y + t.offset_y) * t.view.stride +
         static_cast<ptrdiff_t>(x + t.offset_x) * t.view.bytes_per_pixel;
}

inline void StorePixel(uint8_t* p, int bytes_per_pixel, uint32_t b, uint32_t g, uint32_t r) {
  p[0] = static_cast<uint8_t>(b);
  p[1] = static_cast<uint8_t>(g);
  p[2] = static_cast<uint8_t>(r);
  if (bytes_per_pixel == 4) p[3] = 0;
}

template <typename Sum, int kBpp>
void SumRowT(const Axis& ax, const uint8_t* row, int64_t origin, Sum* out) {
  for (int k = 0; k < ax.count; ++k) {
    Sum b = 0, g = 0, r = 0;
    const size_t begin = ax.tap_begin[k], end = ax.tap_begin[k + 1];
    // A pixel wholly outside the source reads nothing (and points nowhere).
    const uint8_t* p = begin < end ? row + (ax.src_first[k] - origin) * kBpp : row;
    for (size_t t = begin; t < end; ++t, p += kBpp) {
      const Sum w = static_cast<Sum>(ax.weight[t]);
      b += p[0] * w;
      g += p[1] * w;
      r += p[2] * w;
    }
    out[3 * k] = b;
    out[3 * k + 1] = g;
    out[3 * k + 2] = r;
  }
}

template <typename Sum>
void SumRow(const Axis& ax, const uint8_t* row, int64_t origin, int bytes_per_pixel, Sum* out) {
  if (bytes_per_pixel == 3) SumRowT<Sum, 3>(ax, row, origin, out);
  else SumRowT<Sum, 4>(ax, row, origin, out);
}

// Rounding a weighted sum v to the mean floor(v / total + 1/2), without a
// division per pixel. Three widths, chosen by the product of the two axes'
// weight totals.

// Totals up to kMaxSmallTotal: sums fit 32 bits, and the quotient is the high
// half of a 64 x 64-bit product with a precomputed reciprocal, exact because
// numerator x divisor stays below 2^64.
constexpr uint64_t kMaxSmallTotal = 16843009;  // 255 x 16843009 < 2^32
struct SmallRounding {
  uint64_t total;
  uint64_t reciprocal;  // floor((2^64 - 1) / (2 total)) + 1
};
inline uint32_t RoundMean(uint32_t v, const SmallRounding& r) {
  return static_cast<uint32_t>((Wide{2 * uint64_t{v} + r.total} * r.reciprocal) >> 64);
}

// Totals up to kMaxNarrowTotal: a floating estimate, then one exact correction.
struct NarrowRounding {
  uint64_t total;
  uint64_t twice;
  double inverse;
};
inline uint32_t RoundMean(uint64_t v, const NarrowRounding& r) {
  const uint64_t n = 2 * v + r.total;
  uint64_t q = static_cast<uint64_t>(static_cast<double>(n) * r.inverse);
  if (q * r.twice > n) --q;
  else if ((q + 1) * r.twice <= n) ++q;
  return static_cast<uint32_t>(q);
}

// Anything larger (extents near the limits of int): 128-bit division.
inline uint32_t RoundMean(Wide v, Wide total) {
  return static_cast<uint32_t>((2 * v + total) / (2 * total));
}

// Horizontal sums of source rows, kept for the two most recent rows: a row on
// the border of two destination rows is summed once.
template <typename Sum>
struct RowSums {
  int64_t key[2] = {-1, -1};
  std::vector<Sum> sums[2];
  int next = 0;
};

template <typename Sum>
const Sum* SumsOf(RowSums<Sum>& cache, SourceRows& src, const Axis& ax, int64_t y) {
  for (int i = 0; i < 2; ++i)
    if (cache.key[i] == y) return cache.sums[i].data();
  const int slot = cache.next;
  cache.next ^= 1;
  cache.key[slot] = y;
  int64_t origin = 0;
  const uint8_t* row = Segment(src, y, ax.src_lo, ax.src_hi, origin);
  SumRow(ax, row, origin, src.bytes_per_pixel, cache.sums[slot].data());
  return cache.sums[slot].data();
}

template <typename Sum, typename Acc, typename Rounding>
void StretchAreas(const Axis& ax, const Axis& ay, SourceRows& src, const Target& dst,
                  const Rounding& rounding) {
  const int dst_bpp = dst.view.bytes_per_pixel;
  const size_t n = static_cast<size_t>(ax.count) * 3;
  std::vector<Acc> acc(n);
  // Both rows' sums are allocated before anything is drawn, so that memory
  // running out leaves the destination as it was.
  RowSums<Sum> cache;
  for (std::vector<Sum>& sums : cache.sums) sums.resize(n);
  for (int k = 0; k < ay.count; ++k) {
    std::fill(acc.begin(), acc.end(), Acc{0});
    if (ax.src_lo < ax.src_hi) {
      int64_t y = ay.src_first[k];
      for (size_t t = ay.tap_begin[k]; t < ay.tap_begin[k + 1]; ++t, ++y) {
        const Sum* sums = SumsOf(cache, src, ax, y);
        const Acc w = static_cast<Acc>(ay.weight[t]);
        for (size_t i = 0; i < n; ++i) acc[i] += Acc{sums[i]} * w;
      }
    }
    uint8_t* out = TargetPixel(dst, ax.dst_first, ay.dst_first + k);
    for (int i = 0; i < ax.count; ++i, out += dst_bpp)
      StorePixel(out, dst_bpp, RoundMean(acc[3 * i], rounding), RoundMean(acc[3 * i + 1], rounding),
                 RoundMean(acc[3 * i + 2], rounding));
  }
}

// Integer ratios inside the source: every destination pixel is the plain
// mean of a kx x ky box, the same result as the area weights give.
void StretchBoxes(const Axis& ax, const Axis& ay, SourceRows& src, const Target& dst) {
  const int dst_bpp = dst.view.bytes_per_pixel;
  const int bpp = src.bytes_per_pixel;
  const uint64_t kx = ax.total, box = ax.total * ay.total;
  SmallRounding rounding;
  rounding.total = box;
  rounding.reciprocal = ~uint64_t{0} / (2 * box) + 1;
  std::vector<uint32_t> acc(static_cast<size_t>(ax.count) * 3);
  for (int k = 0; k < ay.count; ++k) {
    std::fill(acc.begin(), acc.end(), 0u);
    for (int64_t y = ay.src_first[k]; y < ay.src_first[k] + static_cast<int64_t>(ay.total); ++y) {
      int64_t origin = 0;
      const uint8_t* row = Segment(src, y, ax.src_lo, ax.src_hi, origin);
      for (int i = 0; i < ax.count; ++i) {
        const uint8_t* p = row + (ax.src_first[i] - origin) * bpp;
        uint32_t b = 0, g = 0, r = 0;
        for (uint64_t t = 0; t < kx; ++t, p += bpp) {
          b += p[0];
          g += p[1];
          r += p[2];
        }
        acc[3 * i] += b;
        acc[3 * i + 1] += g;
        acc[3 * i + 2] += r;
      }
    }
    uint8_t* out = TargetPixel(dst, ax.dst_first, ay.dst_first + k);
    for (size_t i = 0; i < acc.size(); i += 3, out += dst_bpp)
      StorePixel(out, dst_bpp, RoundMean(acc[i], rounding), RoundMean(acc[i + 1], rounding),
                 RoundMean(acc[i + 2], rounding));
  }
}

// Equal extents inside the source: pixels are copied (mirrored where the
// signs differ).
void CopyPixels(const Axis& ax, const Axis& ay, SourceRows& src, const Target& dst) {
  const int dst_bpp = dst.view.bytes_per_pixel;
  const int bpp = src.bytes_per_pixel;
  const bool forward = ax.count == 1 || ax.src_first[1] > ax.src_first[0];
  for (int k = 0; k < ay.count; ++k) {
    int64_t origin = 0;
    const uint8_t* row = Segment(src, ay.src_first[k], ax.src_lo, ax.src_hi, origin);
    uint8_t* out = TargetPixel(dst, ax.dst_first, ay.dst_first + k);
    const uint8_t* p = row + (ax.src_first[0] - origin) * bpp;
    if (forward && bpp == 3 && dst_bpp == 3) {
      std::memcpy(out, p, static_cast<size_t>(ax.count) * 3);
      continue;
    }
    const ptrdiff_t step = forward ? bpp : -bpp;
    for (int i = 0; i < ax.count; ++i, p += step, out += dst_bpp)
      StorePixel(out, dst_bpp, p[0], p[1], p[2]);
  }
}

// Halvings without mirroring whose boxes all lie inside a 24- or 32-bit
// source: 2 x 2 boxes summed straight from the source rows, with no axes,
// weights or allocation, in blocks that the compiler turns into vector code.
struct Halving {
  int dst_x = 0;  // first destination pixel drawn
  int dst_y = 0;
  int cols = 0;  // destination pixels drawn
  int rows = 0;
  int64_t src_x = 0;  // top-left source pixel of the first box
  int64_t src_y = 0;
};

// The drawn part [first, first + count) of one axis and where its first box
// starts; false when nothing is drawn or a box reaches outside the source.
bool HalvingAxis(int64_t dst_origin, int64_t dst_extent, int64_t src_origin, int dst_limit,
                 int src_limit, int& first, int& count, int64_t& src_first) {
  const int64_t lo = std::max<int64_t>(dst_origin, 0);
  const int64_t hi = std::min<int64_t>(dst_origin + dst_extent, dst_limit);
  if (lo >= hi) return false;
  src_first = src_origin + 2 * (lo - dst_origin);
  if (src_first < 0 || src_origin + 2 * (hi - dst_origin) > src_limit) return false;
  first = static_cast<int>(lo);
  count = static_cast<int>(hi - lo);
  return true;
}

bool FindHalving(const StretchRects& r, Halving& h) {
  if (r.src_bits != 24 && r.src_bits != 32) return false;
  if (r.dst_w <= 0 || r.dst_h <= 0) return false;
  if (int64_t{r.src_w} != 2 * int64_t{r.dst_w} || int64_t{r.src_h} != 2 * int64_t{r.dst_h})
    return false;
  return HalvingAxis(r.dst_x, r.dst_w, r.src_x, r.dst_width, r.src_width, h.dst_x, h.cols,
                     h.src_x) &&
         HalvingAxis(r.dst_y, r.dst_h, r.src_y, r.dst_height, r.src_height, h.dst_y, h.rows,
                     h.src_y);
}

// Bytes the compiler handles as one vector: loops of this fixed length over
// pointers that do not alias become vector code at -O2.
constexpr int kBlock = 16;

// The rounded mean of byte j of two rows and byte j + bpp of both, which is a
// channel's mean over a box when j is the box's left column: floor((2v + 4) /
// 8) = (v + 2) >> 2.
inline uint8_t Mean4(const uint8_t* a, const uint8_t* b, int j, int bpp) {
  return static_cast<uint8_t>((a[j] + b[j] + a[j + bpp] + b[j + bpp] + 2) >> 2);
}

inline void MeanBlock(const uint8_t* __restrict a, const uint8_t* __restrict b, int bpp,
                      uint8_t* __restrict mean) {
  for (int j = 0; j < kBlock; ++j) mean[j] = Mean4(a, b, j, bpp);
}

// Means of bytes [0, bytes - bpp) of the rows a and b into mean. A short
// tail is covered by one more block moved back to end at the last byte,
// overlapping the block before it.
template <int kBpp>
void MeanRow(const uint8_t* __restrict a, const uint8_t* __restrict b, int bytes,
             uint8_t* __restrict mean) {
  const int end = bytes - kBpp;
  if (end < kBlock) {
    for (int j = 0; j < end; ++j) mean[j] = Mean4(a, b, j, kBpp);
    return;
  }
  for (int j = 0; j < end; j += kBlock) {
    const int at = std::min(j, end - kBlock);
    MeanBlock(a + at, b + at, kBpp, mean + at);
  }
}

// The means of one destination pixel's channels start at m. A 3-byte pixel
// followed by another of the same chunk is stored as four bytes, the fourth
// being the next pixel's, stored next.
template <int kDstBpp>
inline void StoreMean(uint8_t* out, const uint8_t* m, bool last_of_chunk) {
  if (kDstBpp == 4) StorePixel(out, 4, m[0], m[1], m[2]);
  else if (last_of_chunk) std::memcpy(out, m, 3);
  else std::memcpy(out, m, 4);
}

// count destination pixels from the two source rows starting at a and
// a + step; count x 2 x kBpp bytes of each are read.
template <int kBpp, int kDstBpp>
void HalveRow(const uint8_t* a, ptrdiff_t step, int count, uint8_t* out) {
  // Destination pixels whose means are made at a time: they fit the stack.
  constexpr int kChunk = 64;
  uint8_t mean[kChunk * 2 * kBpp];
  for (int done = 0; done < count; done += kChunk) {
    const int n = std::min(kChunk, count - done);
    MeanRow<kBpp>(a, a + step, n * 2 * kBpp, mean);
    for (int i = 0; i < n; ++i, out += kDstBpp)
      StoreMean<kDstBpp>(out, mean + 2 * kBpp * i, i + 1 == n);
    a += n * 2 * kBpp;
  }
}

template <int kBpp, int kDstBpp>
void StretchHalving(const Target& dst, const SourceRows& src, const Halving& h) {
  for (int k = 0; k < h.rows; ++k) {
    const uint8_t* a = src.top + (h.src_y + 2 * int64_t{k}) * src.step + h.src_x * kBpp;
    uint8_t* out = TargetPixel(dst, h.dst_x, h.dst_y + k);
    HalveRow<kBpp, kDstBpp>(a, src.step, h.cols, out);
  }
}

void StretchHalving(const Target& dst, const SourceRows& src, const Halving& h) {
  const bool narrow_src = src.bytes_per_pixel == 3, narrow_dst = dst.view.bytes_per_pixel == 3;
  if (narrow_src && narrow_dst) StretchHalving<3, 3>(dst, src, h);
  else if (narrow_src) StretchHalving<3, 4>(dst, src, h);
  else if (narrow_dst) StretchHalving<4, 3>(dst, src, h);
  else StretchHalving<4, 4>(dst, src, h);
}

// Areas of a 24- or 32-bit source read in place, summed down first: the
// bytes of a destination row's source rows, over the columns read, are
// weighted and added as one run of lanes in fixed blocks (vector code), and
// each destination pixel then weighs its horizontal taps from that run.
// Integer sums are exact, so the order changes no byte: this gives what
// StretchAreas and StretchBoxes give. With the weight totals' product at most
// kMaxSmallTotal, a lane (255 x the vertical total) and a channel's sum fit
// 32 bits; 16-bit lanes, twice as many to a vector, hold them when the
// vertical total is at most 257.
struct DownFirst {
  bool ready = false;        // the source can be read in place and some column is read
  int bytes_per_pixel = 0;   // of the source
  bool narrow = false;       // 16-bit lanes
  size_t taps = 0;           // horizontal taps of every destination pixel, padded with zero weights
  std::vector<size_t> lane;  // per destination pixel: its first tap's lane in the run
  std::vector<uint32_t> across;  // taps weights per destination pixel
  std::vector<uint32_t> down;    // the vertical weights, as the vertical axis lists them
  size_t lanes = 0;              // the run: the columns read, bytes_per_pixel lanes each
};

void PrepareDownFirst(const StretchRects& r, const Axis& ax, const Axis& ay, DownFirst& f) {
  if (!r.has_source || (r.src_bits != 24 && r.src_bits != 32)) return;
  if (ax.src_lo >= ax.src_hi) return;
  const size_t bpp = static_cast<size_t>(r.src_bits / 8);
  f.bytes_per_pixel = static_cast<int>(bpp);
  f.narrow = ay.total <= 0xFFFF / 255;
  for (int k = 0; k < ax.count; ++k)
    f.taps = std::max(f.taps, ax.tap_begin[k + 1] - ax.tap_begin[k]);
  // Padding every pixel to the most taps of one costs little when pixels
  // have about as many each. Where few pixels read the source (most of a
  // long rectangle beyond its edge) the padded table could be far larger
  // than the axis itself: those stay with the sums across.
  if (f.taps * static_cast<size_t>(ax.count) > 2 * ax.weight.size() + 64) return;
  f.lanes = static_cast<size_t>(ax.src_hi - ax.src_lo) * bpp;
  f.lane.resize(static_cast<size_t>(ax.count));
  f.across.assign(static_cast<size_t>(ax.count) * f.taps, 0);
  for (int k = 0; k < ax.count; ++k) {
    const size_t begin = ax.tap_begin[k], end = ax.tap_begin[k + 1];
    // A pixel wholly outside the source has no taps: all its weights stay 0.
    f.lane[k] = begin < end ? static_cast<size_t>(ax.src_first[k] - ax.src_lo) * bpp : 0;
    for (size_t t = begin; t < end; ++t)
      f.across[static_cast<size_t>(k) * f.taps + (t - begin)] = static_cast<uint32_t>(ax.weight[t]);
  }
  f.down.assign(ay.weight.begin(), ay.weight.end());
  f.ready = true;
}

// Lanes [at, at + kBlock) of the weighted sum of taps rows, the first at
// first and each step after the one before.
template <typename Lane>
inline void WeighDownBlock(const uint8_t* first, ptrdiff_t step, const uint32_t* w, size_t taps,
                           size_t at, Lane* __restrict out) {
  Lane sum[kBlock] = {};
  for (size_t t = 0; t < taps; ++t) {
    const uint8_t* __restrict row = first + static_cast<ptrdiff_t>(t) * step + at;
    const Lane wt = static_cast<Lane>(w[t]);
    for (int j = 0; j < kBlock; ++j) sum[j] = static_cast<Lane>(sum[j] + row[j] * wt);
  }
  for (int j = 0; j < kBlock; ++j) out[at + j] = sum[j];
}

// The run of lanes for one destination row. A short tail is covered by one
// more block moved back to end at the last lane: blocks are stored, not
// added, so the overlap computes the same lanes twice.
template <typename Lane>
void WeighDown(const uint8_t* first, ptrdiff_t step, const uint32_t* w, size_t taps, size_t lanes,
               Lane* out) {
  if (lanes < static_cast<size_t>(kBlock)) {
    for (size_t j = 0; j < lanes; ++j) {
      Lane sum = 0;
      for (size_t t = 0; t < taps; ++t)
        sum = static_cast<Lane>(sum + first[static_cast<ptrdiff_t>(t) * step + j] * w[t]);
      out[j] = sum;
    }
    return;
  }
  for (size_t j = 0; j < lanes; j += kBlock)
    WeighDownBlock(first, step, w, taps, std::min(j, lanes - kBlock), out);
}

// Destination pixels [0, count) of one row from its run, at kTaps taps a
// pixel (f.taps when 0, a count unknown to the compiler).
template <typename Lane, int kBpp, size_t kTaps>
void WeighAcross(const DownFirst& f, const Lane* run, int count, int dst_bpp, uint8_t* out,
                 const SmallRounding& rounding) {
  const size_t taps = kTaps != 0 ? kTaps : f.taps;
  const uint32_t* w = f.across.data();
  for (int i = 0; i < count; ++i, w += taps, out += dst_bpp) {
    const Lane* p = run + f.lane[i];
    uint32_t b = 0, g = 0, r = 0;
    for (size_t t = 0; t < taps; ++t, p += kBpp) {
      b += p[0] * w[t];
      g += p[1] * w[t];
      r += p[2] * w[t];
    }
    StorePixel(out, dst_bpp, RoundMean(b, rounding), RoundMean(g, rounding),
               RoundMean(r, rounding));
  }
}

template <typename Lane, int kBpp>
void StretchDownFirst(const DownFirst& f, const Axis& ax, const Axis& ay, const SourceRows& src,
                      const Target& dst, const SmallRounding& rounding) {
  // The padding lets the last pixel's zero-weighted taps read past the run.
  std::vector<Lane> run(f.lanes + f.taps * kBpp);
  const int dst_bpp = dst.view.bytes_per_pixel;
  const uint8_t* base = src.top + ax.src_lo * kBpp;
  for (int k = 0; k < ay.count; ++k) {
    const size_t begin = ay.tap_begin[k], taps = ay.tap_begin[k + 1] - begin;
    if (taps == 0) std::fill(run.begin(), run.begin() + f.lanes, Lane{0});
    else
      WeighDown(base + ay.src_first[k] * src.step, src.step, f.down.data() + begin, taps, f.lanes,
                run.data());
    uint8_t* out = TargetPixel(dst, ax.dst_first, ay.dst_first + k);
    switch (f.taps) {
      case 2: WeighAcross<Lane, kBpp, 2>(f, run.data(), ax.count, dst_bpp, out, rounding); break;
      case 3: WeighAcross<Lane, kBpp, 3>(f, run.data(), ax.count, dst_bpp, out, rounding); break;
      case 4: WeighAcross<Lane, kBpp, 4>(f, run.data(), ax.count, dst_bpp, out, rounding); break;
      default: WeighAcross<Lane, kBpp, 0>(f, run.data(), ax.count, dst_bpp, out, rounding); break;
    }
  }
}

void StretchDownFirst(const DownFirst& f, const Axis& ax, const Axis& ay, const SourceRows& src,
                      const Target& dst, const SmallRounding& rounding) {
  if (f.narrow) {
    if (f.bytes_per_pixel == 3) StretchDownFirst<uint16_t, 3>(f, ax, ay, src, dst, rounding);
    else StretchDownFirst<uint16_t, 4>(f, ax, ay, src, dst, rounding);
  } else {
    if (f.bytes_per_pixel == 3) StretchDownFirst<uint32_t, 3>(f, ax, ay, src, dst, rounding);
    else StretchDownFirst<uint32_t, 4>(f, ax, ay, src, dst, rounding);
  }
}

}  // namespace

enum class StretchPath { Nothing, Halving, Copy, Boxes, SmallAreas, NarrowAreas, WideAreas };

struct StretchPlan {
  StretchRects rects;
  StretchPath path = StretchPath::Nothing;
  Halving halving;
  Axis ax, ay;
  DownFirst down_first;
  SmallRounding small{};
  NarrowRounding narrow{};
  Wide total = 0;
};

void StretchPlanDeleter::operator()(StretchPlan* plan) const { delete plan; }

namespace {

// Picks the path and prepares what it needs: per-axis weights, and the
// rounding for the product of the axes' weight totals.
void Plan(StretchPlan& p) {
  const StretchRects& r = p.rects;
  if ((r.dst_bits != 24 && r.dst_bits != 32) || r.dst_width <= 0 || r.dst_height <= 0) return;
  if (r.dst_w == 0 || r.dst_h == 0 || r.src_w == 0 || r.src_h == 0) return;
  if (r.has_source && !r.same_image && FindHalving(r, p.halving)) {
    p.path = StretchPath::Halving;
    return;
  }
  const int src_width = r.has_source ? r.src_width : 0;
  const int src_height = r.has_source ? r.src_height : 0;
  BuildAxis(r.dst_x, r.dst_w, r.src_x, r.src_w, r.dst_width, src_width, p.ax);
  BuildAxis(r.dst_y, r.dst_h, r.src_y, r.src_h, r.dst_height, src_height, p.ay);
  if (p.ax.count == 0 || p.ay.count == 0) return;
  const uint64_t sx = std::llabs(static_cast<int64_t>(r.src_w)),
                 dx = std::llabs(static_cast<int64_t>(r.dst_w));
  const uint64_t sy = std::llabs(static_cast<int64_t>(r.src_h)),
                 dy = std::llabs(static_cast<int64_t>(r.dst_h));
  p.total = Wide{p.ax.total} * p.ay.total;
  const bool inside = r.has_source && !p.ax.clipped && !p.ay.clipped;
  if (inside && sx == dx && sy == dy) {
    p.path = StretchPath::Copy;
  } else if (p.total <= kMaxSmallTotal) {
    p.path = inside && sx % dx == 0 && sy % dy == 0 ? StretchPath::Boxes : StretchPath::SmallAreas;
    p.small.total = static_cast<uint64_t>(p.total);
    p.small.reciprocal = ~uint64_t{0} / (2 * p.small.total) + 1;
    PrepareDownFirst(r, p.ax, p.ay, p.down_first);
  } else if (p.total <= kMaxNarrowTotal) {
    p.path = StretchPath::NarrowAreas;
    p.narrow.total = static_cast<uint64_t>(p.total);
    p.narrow.twice = 2 * p.narrow.total;
    p.narrow.inverse = 1.0 / static_cast<double>(p.narrow.twice);
  } else {
    p.path = StretchPath::WideAreas;
  }
}

// True when the plan's down-first sums can read rows: in place, at the
// planned depth.
bool DownFirstReads(const DownFirst& f, const SourceRows& rows) {
  return f.ready && rows.direct && rows.bytes_per_pixel == f.bytes_per_pixel;
}

void Apply(const StretchPlan& p, const Target& dst, SourceRows& rows) {
  switch (p.path) {
    case StretchPath::Nothing: break;
    case StretchPath::Halving: StretchHalving(dst, rows, p.halving); break;
    case StretchPath::Copy: CopyPixels(p.ax, p.ay, rows, dst); break;
    case StretchPath::Boxes:
      if (DownFirstReads(p.down_first, rows))
        StretchDownFirst(p.down_first, p.ax, p.ay, rows, dst, p.small);
      else StretchBoxes(p.ax, p.ay, rows, dst);
      break;
    case StretchPath::SmallAreas:
      if (DownFirstReads(p.down_first, rows))
        StretchDownFirst(p.down_first, p.ax, p.ay, rows, dst, p.small);
      else StretchAreas<uint32_t, uint32_t>(p.ax, p.ay, rows, dst, p.small);
      break;
    case StretchPath::NarrowAreas:
      StretchAreas<uint64_t, uint64_t>(p.ax, p.ay, rows, dst, p.narrow);
      break;
    case StretchPath::WideAreas:
      StretchAreas<uint64_t, Wide>(p.ax, p.ay, rows, dst, p.total);
      break;
  }
}

// A true-colour image that holds pixels, as a view; false for any other.
bool TrueColourView(RasterImage& image, PixelView& view) {
  const int bits = image.BitsPerPixel();
  if ((bits != 24 && bits != 32) || image.Format() == PixelFormat::pfCustom) return false;
  if (image.ScanLine(0) == nullptr) return false;
  view = ViewOf(image);
  return true;
}

StretchRects RectsFor(const RasterImage& dst, int dst_x, int dst_y, int dst_w, int dst_h,
                      const RasterImage& src, int src_x, int src_y, int src_w, int src_h) {
  StretchRects r;
  r.dst_x = dst_x;
  r.dst_y = dst_y;
  r.dst_w = dst_w;
  r.dst_h = dst_h;
  r.dst_width = dst.Width();
  r.dst_height = dst.Height();
  r.dst_bits = dst.Format() == PixelFormat::pfCustom ? 0 : dst.BitsPerPixel();
  r.src_x = src_x;
  r.src_y = src_y;
  r.src_w = src_w;
  r.src_h = src_h;
  r.has_source = src.ScanLine(0) != nullptr;
  r.src_width = src.Width();
  r.src_height = src.Height();
  r.src_bits = src.Format() == PixelFormat::pfCustom ? 0 : src.BitsPerPixel();
  r.same_image = &src == &dst;
  return r;
}

}  // namespace

StretchPlanPtr PlanStretch(const StretchRects& rects) {
  StretchPlanPtr plan(new StretchPlan);
  plan->rects = rects;
  Plan(*plan);
  return plan;
}

bool PlanFitsAt(const StretchPlan& plan, const RasterImage& dst, int offset_x, int offset_y) {
  const StretchRects& r = plan.rects;
  const int64_t x = int64_t{r.dst_x} + offset_x, y = int64_t{r.dst_y} + offset_y;
  const int64_t w = std::llabs(int64_t{r.dst_w}), h = std::llabs(int64_t{r.dst_h});
  // The plan drew all of its rectangle; moved, all of it must still be inside.
  const bool whole = r.dst_x >= 0 && r.dst_y >= 0 && r.dst_w > 0 && r.dst_h > 0 &&
                     r.dst_x + w <= r.dst_width && r.dst_y + h <= r.dst_height;
  const int bits = dst.Format() == PixelFormat::pfCustom ? 0 : dst.BitsPerPixel();
  return whole && bits == r.dst_bits && x >= 0 && y >= 0 && x + w <= dst.Width() &&
         y + h <= dst.Height();
}

StretchResult ApplyStretch(const StretchPlan& plan, RasterImage& dst, int offset_x, int offset_y,
                           const RasterImage& src) {
  dst.MarkCanvasUsed();
  Target target;
  if (!TrueColourView(dst, target.view)) return {};
  target.offset_x = offset_x;
  target.offset_y = offset_y;
  try {
    SourceRows rows;
    if (plan.rects.has_source) PrepareSource(src, false, plan.ax.src_lo, plan.ax.src_hi, rows);
    Apply(plan, target, rows);
  } catch (const std::bad_alloc&) {
    return {StretchOutcome::OutOfMemory};
  } catch (const std::length_error&) {
    return {StretchOutcome::OutOfMemory};
  }
  return {};
}

StretchResult HalftoneStretch(RasterImage& dst, int dst_x, int dst_y, int dst_w, int dst_h,
                              const RasterImage& src, int src_x, int src_y, int src_w, int src_h) {
  dst.MarkCanvasUsed();
  Target target;
  if (!TrueColourView(dst, target.view)) return {};
  try {
    StretchPlan plan;
    plan.rects = RectsFor(dst, dst_x, dst_y, dst_w, dst_h, src, src_x, src_y, src_w, src_h);
    Plan(plan);
    if (plan.path == StretchPath::Nothing) return {};
    SourceRows rows;
    if (plan.rects.has_source)
      PrepareSource(src, plan.rects.same_image, plan.ax.src_lo, plan.ax.src_hi, rows);
    Apply(plan, target, rows);
  } catch (const std::bad_alloc&) {
    // Weights for extents that memory cannot hold, or a line of colours.
    return {StretchOutcome::OutOfMemory};
  } catch (const std::length_error&) {
    return {StretchOutcome::OutOfMemory};
  }
  return {};
}

}  // namespace talvo
