// The halftone stretch between raster images.
#pragma once

#include <memory>

#include "image/raster_image.h"

namespace talvo {

enum class StretchOutcome {
  Done,         // drawn (which may be nothing: a zero extent, or no part inside dst)
  OutOfMemory,  // weights or a line of source colours could not be allocated; dst unchanged
};

struct [[nodiscard]] StretchResult {
  StretchOutcome outcome = StretchOutcome::Done;
};

// SetStretchBltMode(HALFTONE) + StretchBlt(SRCCOPY): the source rectangle
// resampled by exact area averaging into the destination rectangle; opposite
// signs mirror, zero extents draw nothing, pixels outside dst are not drawn
// and source pixels outside src read as black. dst must be pf24bit, pf32bit or
// pfDevice (any other dst is left as it is); src may be any format, and may be
// dst itself. Scratch memory grows with the destination rectangle and the
// columns of the source rectangle that are read, never with the source's
// whole width. Marks dst's canvas as used. Throws nothing: memory that runs out
// is OutOfMemory, with nothing drawn.
StretchResult HalftoneStretch(RasterImage& dst, int dst_x, int dst_y, int dst_w, int dst_h,
                              const RasterImage& src, int src_x, int src_y, int src_w, int src_h);

// A stretch made once and applied many times: a font sheet scales the same
// rectangle of one glyph canvas into every cell, so the per-axis weights, the
// path and the rounding are prepared once and each cell only moves them.
struct StretchRects {
  int dst_x = 0, dst_y = 0, dst_w = 0, dst_h = 0;  // the destination rectangle
  int dst_width = 0, dst_height = 0;               // the destination image's size
  int dst_bits = 0;                                // 24 or 32; anything else draws nothing
  int src_x = 0, src_y = 0, src_w = 0, src_h = 0;  // the source rectangle
  int src_width = 0, src_height = 0;               // the source image's size
  int src_bits = 0;                                // 0 for a bit-field layout
  bool has_source = false;                         // false: every source pixel reads black
  bool same_image = false;                         // source and destination are one image
};

struct StretchPlan;
struct StretchPlanDeleter {
  void operator()(StretchPlan* plan) const;
};
using StretchPlanPtr = std::unique_ptr<StretchPlan, StretchPlanDeleter>;

// Prepares the stretch of rects. Throws std::bad_alloc for extents whose
// weights memory cannot hold.
StretchPlanPtr PlanStretch(const StretchRects& rects);

// True when the plan drew the whole of its destination rectangle and, moved
// by the offset, that rectangle lies wholly inside dst, whose depth is the
// planned one; the plan then gives there what HalftoneStretch would. Never fails.
bool PlanFitsAt(const StretchPlan& plan, const RasterImage& dst, int offset_x, int offset_y);

// Draws the plan into dst moved by the offset, reading src, which must have
// the planned size and depth (the caller checks PlanFitsAt first). Marks
// dst's canvas as used. Throws nothing: memory that runs out is
// OutOfMemory, with nothing drawn.
StretchResult ApplyStretch(const StretchPlan& plan, RasterImage& dst, int offset_x, int offset_y,
                           const RasterImage& src);

}  // namespace talvo
