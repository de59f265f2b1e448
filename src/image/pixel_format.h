// The pixel formats of a raster image and the bits each takes.
#pragma once

namespace talvo {

// pfDevice is the format of a new image: true colour, four bytes a pixel
// (blue, green, red, 0), saved as a 32-bit BMP. pfCustom holds bit-field
// layouts that cannot be set (32 bits with masks, 16 bits not 5-6-5).
enum class PixelFormat {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};

// Bits a pixel takes in memory for a format; 0 for pfCustom, whose depth
// (16 or 32) only an image knows.
int BitsPerPixel(PixelFormat format);
// True for the formats whose pixels are palette indices.
bool IsIndexed(PixelFormat format);

}  // namespace talvo
