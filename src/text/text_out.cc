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
  PixelView view = ViewOf(image);
  DrawText(view, font, image.BrushColor(), x, y, bytes);
}

}  // namespace talvo
