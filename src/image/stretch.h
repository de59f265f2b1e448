// The halftone stretch between raster images.
#pragma once

#include "image/raster_image.h"

namespace talvo {

// SetStretchBltMode(HALFTONE) + StretchBlt(SRCCOPY): the source rectangle
// resampled by exact area averaging into the destination rectangle; opposite
// signs mirror, zero extents draw nothing, pixels outside dst are not drawn
// and source pixels outside src read as black. dst must be pf24bit, pf32bit or
// pfDevice (any other dst is left as it is); src may be any format, and may be
// dst itself. Marks dst's canvas as used. Never throws.
void HalftoneStretch(RasterImage& dst, int dst_x, int dst_y, int dst_w, int dst_h,
                     const RasterImage& src, int src_x, int src_y, int src_w, int src_h);

}  // namespace talvo
