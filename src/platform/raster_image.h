// The raster image: our own device-independent bitmap with a BMP codec, pixel
// format conversions, palettes, a canvas brush and the halftone stretch. Its
// results are the same bytes on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"

namespace talvo {

// pfDevice is the format of a new image: true colour, four bytes a pixel
// (blue, green, red, 0), saved as a 32-bit BMP. pfCustom holds bit-field
// layouts that cannot be set (32 bits with masks, 16 bits not 5-6-5).
enum class PixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// Bits a pixel takes in memory for a format; 0 for pfCustom, whose depth
// (16 or 32) only an image knows.
int BitsPerPixel(PixelFormat format);

class RasterImage {
 public:
  RasterImage();
  ~RasterImage();
  RasterImage(const RasterImage&) = delete;
  RasterImage& operator=(const RasterImage&) = delete;
  RasterImage(RasterImage&&) noexcept;
  RasterImage& operator=(RasterImage&&) noexcept;

  int Width() const;
  int Height() const;
  // Rebuild at the new size once both are non-zero, keeping pixels from the
  // top-left; new pixels are white, or the brush colour once the canvas has
  // been used. Throws ImageTooLarge() for a negative or unallocatable size.
  void SetWidth(int width);
  void SetHeight(int height);

  PixelFormat Format() const;
  int BitsPerPixel() const;
  // Red, green and blue masks of a bit-field layout (pf15bit, pf16bit,
  // pfCustom); all 0 for other formats. Never fails.
  void GetColorMasks(uint32_t masks[3]) const;
  // Converts every pixel (rules in pixel_convert.cc). Throws
  // InvalidPixelFormat() for pfCustom, ImageTooLarge() when memory runs out;
  // the image is then unchanged.
  void SetPixelFormat(PixelFormat format);

  // Indexed images: their colour table. True colour: the attached palette, if any.
  bool HasPalette() const;
  const Palette& GetPalette() const;  // empty palette when HasPalette() is false
  // Remaps every pixel of an indexed image to the nearest new entry (a table
  // longer than 2^bits is cut); a true colour image only gets the palette
  // attached. nullptr or an empty palette drops an attached palette; an
  // indexed image keeps its table. Never fails.
  void SetPalette(const Palette* palette);

  // Row 0 is the top row whatever the stored order; RowBytes() bytes long.
  // nullptr for an image without pixels; undefined for a row outside
  // 0 .. Height()-1.
  uint8_t* ScanLine(int row);
  const uint8_t* ScanLine(int row) const;
  size_t RowBytes() const;

  // The colour of one pixel, read through the palette or masks (for tests and
  // slow paths). Black outside the image.
  Rgb PixelColor(int x, int y) const;

  // Canvas: brush colour (solid white until set) and FillRect with left/top
  // included, right/bottom excluded, clipped to the image (an indexed image
  // takes the nearest entry). Never fail.
  Rgb BrushColor() const;
  void SetBrushColor(Rgb color);
  void FillRect(int left, int top, int right, int bottom);
  void MarkCanvasUsed();

  // Formats read and mends in bmp_codec.cc. Throws FileOpenError (missing or
  // locked file), BitmapNotValid, StreamReadError, or ImageTooLarge when
  // memory runs out; on a throw the image is left as it was.
  void LoadFromFile(const std::string& path);
  // The same from bytes in memory (no FileOpenError).
  void LoadFromMemory(const uint8_t* data, size_t size);
  // Writes through a temporary file renamed into place; throws FileCreateError
  // or StreamWriteError and leaves an existing file whole on failure.
  void SaveToFile(const std::string& path) const;
  // The exact bytes SaveToFile writes (empty for an image without pixels).
  // Never fails but for memory.
  std::vector<uint8_t> EncodeBmp() const;

  struct Impl;

 private:
  Impl* impl_;
};

// SetStretchBltMode(HALFTONE) + StretchBlt(SRCCOPY): the source rectangle
// resampled by exact area averaging into the destination rectangle; opposite
// signs mirror, zero extents draw nothing, pixels outside dst are not drawn
// and source pixels outside src read as black. dst must be pf24bit, pf32bit or
// pfDevice (any other dst is left as it is); src may be any format, and may be
// dst itself. Marks dst's canvas as used. Never throws.
void HalftoneStretch(RasterImage& dst, int dst_x, int dst_y, int dst_w, int dst_h,
                     const RasterImage& src, int src_x, int src_y, int src_w, int src_h);

}  // namespace talvo
