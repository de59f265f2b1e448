// TextOut on a raster image's canvas. Kept apart from the renderer so that the
// renderer can be used, and tested, on plain pixel buffers.
#include "text/text_out.h"

#include "base/errors.h"

namespace talvo {

void TextOut(RasterImage& image, Font& font, int x, int y, const std::string& bytes) {
  image.MarkCanvasUsed();
  if (image.Width() <= 0 || image.Height() <= 0) return;
  PixelFormat format = image.Format();
  // Bit-field layouts may order their channels any way: only plain BGR(x).
  bool plain_bgr = format == PixelFormat::pf24bit || format == PixelFormat::pf32bit ||
                   format == PixelFormat::pfDevice;
  if (!plain_bgr) throw InvalidPixelFormat();
  int bits = image.BitsPerPixel();
  PixelView view;
  view.top_row = image.ScanLine(0);
  // Rows are evenly spaced, top-down or bottom-up.
  view.stride = image.Height() > 1 ? image.ScanLine(1) - image.ScanLine(0)
                                   : static_cast<ptrdiff_t>(image.RowBytes());
  view.width = image.Width();
  view.height = image.Height();
  view.bytes_per_pixel = bits / 8;
  DrawText(view, font, image.BrushColor(), x, y, bytes);
}

}  // namespace talvo
