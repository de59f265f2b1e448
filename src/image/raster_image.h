// The raster image: our own device-independent bitmap with a BMP codec, pixel
// format conversions, palettes, a canvas brush and the halftone stretch. Its
// results are the same bytes on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"

#include "os/file_io.h"

#include "image/palette.h"
#include "image/pixel_format.h"
#include "image/pixel_view.h"

namespace talvo {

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
  // Converts every pixel (rules in convert_store.h). Throws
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
  // What SetPixelFormat(pf24bit), SetPixelFormat(pf8bit) and
  // SetPalette(&GrayRamp()) make of the image, as a font sheet is saved: an
  // 8-bit image is mapped in its own memory, with no 24-bit copy
  // (gray_ramp.h). Throws ImageTooLarge() when memory runs out on the way
  // through 24 bits; the image may then be at 24 bits.
  void ConvertToGrayRamp();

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
  // memory runs out, the last three with "<path>: " before their message; on
  // a throw the image is left as it was.
  void LoadFromFile(const std::string& path);
  // The same from a file this run already holds open and locked, as a
  // load-modify-save does (no FileOpenError); path names it in messages.
  void LoadFromOpenFile(const LockedFile& file, const std::string& path);
  // The same from bytes in memory (no FileOpenError).
  void LoadFromMemory(const uint8_t* data, size_t size);
  // Writes through a temporary file renamed into place (SafeWriteFile, with
  // keep_folder for a save that must be written in place: the result says
  // when it was); throws FileCreateError (a read-only or unreachable file) or
  // StreamWriteError (a full disk, an I/O error), both naming path and the
  // system's reason, and leaves an existing file whole on failure unless the
  // message says otherwise.
  FileResult SaveToFile(const std::string& path,
                        const std::string& keep_folder = std::string()) const;
  // The same without throwing: the save's own result, failures included
  // (target_changed among them).
  FileResult WriteToFile(const std::string& path, const std::string& keep_folder) const;
  // The exact bytes SaveToFile writes (empty for an image without pixels).
  // Never fails but for memory.
  std::vector<uint8_t> EncodeBmp() const;

  // Images are moved, never copied; a moved-from image may only be destroyed
  // or assigned to.
 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The error SaveToFile throws for a failed save of path; never fails.
Error SaveError(const std::string& path, const FileResult& saved);

// The image's pixels as a view, rows evenly spaced top-down or bottom-up.
// Meant for 24- and 32-bit images; an image without pixels gives an empty
// view. Never fails.
PixelView ViewOf(RasterImage& image);

}  // namespace talvo
