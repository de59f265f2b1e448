// TextOut on a raster image's canvas.
#pragma once

#include <string>

#include "image/raster_image.h"

#include "text/font.h"

namespace talvo {

// The canvas's TextOut: DrawText with the image's brush colour, and the canvas
// counts as used. Throws InvalidPixelFormat() for an image that is not
// pf24bit, pf32bit or pfDevice (an image without pixels draws nothing).
void TextOut(RasterImage& image, Font& font, int x, int y, const std::string& bytes);

}  // namespace talvo
