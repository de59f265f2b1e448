// The raster image: a PixelStore plus the state of its canvas. The work is
// done by the free functions of the codec, the pixel conversions and the
// stretch; this file only ties them to the image's operations.
#include "image/raster_image.h"

#include <cstring>
#include <utility>

#include "base/errors.h"

#include "os/file_io.h"

#include "image/bmp_codec.h"
#include "image/convert_store.h"
#include "image/gray_ramp.h"
#include "image/pixel_rows.h"
#include "image/pixel_store.h"
#include "image/remap_palette.h"
#include "image/resize_fill.h"

namespace talvo {

struct RasterImage::Impl {
  PixelStore store;
  Rgb brush{255, 255, 255};
  bool canvas_used = false;  // new pixels take the brush colour from then on
};

namespace {

constexpr Rgb kWhite{255, 255, 255};

}  // namespace

RasterImage::RasterImage() : impl_(std::make_unique<Impl>()) {}
RasterImage::~RasterImage() = default;
RasterImage::RasterImage(RasterImage&& other) noexcept = default;
RasterImage& RasterImage::operator=(RasterImage&& other) noexcept = default;

int RasterImage::Width() const { return impl_->store.width; }
int RasterImage::Height() const { return impl_->store.height; }

namespace {

void Resize(PixelStore& s, int width, int height, Rgb fill) {
  if (width < 0 || height < 0) throw ImageTooLarge();
  if (width == s.width && height == s.height) return;
  s = ResizeStore(s, width, height, fill);
}

Rgb NewPixelColor(bool canvas_used, Rgb brush) { return canvas_used ? brush : kWhite; }

}  // namespace

void RasterImage::SetWidth(int width) {
  Resize(impl_->store, width, impl_->store.height, NewPixelColor(impl_->canvas_used, impl_->brush));
}
void RasterImage::SetHeight(int height) {
  Resize(impl_->store, impl_->store.width, height, NewPixelColor(impl_->canvas_used, impl_->brush));
}

PixelFormat RasterImage::Format() const { return impl_->store.format; }
int RasterImage::BitsPerPixel() const { return impl_->store.bits; }

void RasterImage::GetColorMasks(uint32_t masks[3]) const {
  for (int i = 0; i < 3; ++i) masks[i] = impl_->store.masks[i];
}

void RasterImage::SetPixelFormat(PixelFormat format) {
  if (format == impl_->store.format) return;
  if (format == PixelFormat::pfCustom) throw InvalidPixelFormat();
  if (ConvertInPlace(impl_->store, format)) return;
  impl_->store = ConvertStore(impl_->store, format);
}

void RasterImage::ConvertToGrayRamp() {
  if (GrayRampInPlace(impl_->store)) return;
  SetPixelFormat(PixelFormat::pf24bit);
  SetPixelFormat(PixelFormat::pf8bit);
  SetPalette(&GrayRamp());
}

bool RasterImage::HasPalette() const { return impl_->store.has_palette; }

const Palette& RasterImage::GetPalette() const {
  static const Palette none;
  return impl_->store.has_palette ? impl_->store.palette : none;
}

void RasterImage::SetPalette(const Palette* palette) {
  PixelStore& s = impl_->store;
  if (palette == nullptr || palette->entries.empty()) {
    // An indexed image cannot do without its colour table: it keeps it.
    if (!IsIndexed(s.format)) {
      s.has_palette = false;
      s.palette = Palette();
    }
    return;
  }
  RemapToPalette(s, *palette);
}

uint8_t* RasterImage::ScanLine(int row) {
  return HasPixels(impl_->store) ? RowAt(impl_->store, row) : nullptr;
}
const uint8_t* RasterImage::ScanLine(int row) const {
  return HasPixels(impl_->store) ? RowAt(impl_->store, row) : nullptr;
}
size_t RasterImage::RowBytes() const {
  return HasPixels(impl_->store) ? UsedRowBytes(impl_->store) : 0;
}

Rgb RasterImage::PixelColor(int x, int y) const {
  const PixelStore& s = impl_->store;
  if (!HasPixels(s) || x < 0 || y < 0 || x >= s.width || y >= s.height) return Rgb{};
  return ColorAt(s, x, y);
}

Rgb RasterImage::BrushColor() const { return impl_->brush; }
void RasterImage::SetBrushColor(Rgb color) { impl_->brush = color; }
void RasterImage::MarkCanvasUsed() {
  // Threads that draw into distinct parts of one image marked used beforehand
  // only read the mark.
  if (!impl_->canvas_used) impl_->canvas_used = true;
}

void RasterImage::FillRect(int left, int top, int right, int bottom) {
  impl_->canvas_used = true;
  FillArea(impl_->store, left, top, right, bottom, impl_->brush);
}

void RasterImage::LoadFromFile(const std::string& path) {
  LockedFile file;
  FileResult opened = OpenLocked(path, LockMode::Shared, file);
  if (!opened) throw FileOpenError(path, DescribeFailure(opened));
  LoadFromOpenFile(file, path);
}

void RasterImage::LoadFromOpenFile(const LockedFile& file, const std::string& path) {
  // The codec's errors do not say which file they are about: name it.
  try {
    uint64_t size = 0;
    if (!FileSize(file, size)) throw StreamReadError();
    impl_->store = DecodeBmp(SourceFromFile(file, size));
  } catch (const Error& e) {
    throw About(path, e);
  }
}

void RasterImage::LoadFromMemory(const uint8_t* data, size_t size) {
  impl_->store = DecodeBmp(SourceFromBytes(data, size));
}

FileResult RasterImage::WriteToFile(const std::string& path, const std::string& keep_folder) const {
  const PixelStore& s = impl_->store;
  if (!HasPixels(s)) return SafeWriteFile(path, nullptr, 0, keep_folder);
  // The headers go into the room kept in front of the pixels, so that the
  // whole file is one block and the pixels are never copied.
  uint8_t headers[kHeaderRoom];
  size_t n = EncodeBmpHeaders(s, headers);
  uint8_t* start = PixelBase(s) - n;
  std::memcpy(start, headers, n);
  return SafeWriteFile(path, start, n + PixelBytes(s), keep_folder);
}

FileResult RasterImage::SaveToFile(const std::string& path, const std::string& keep_folder) const {
  const FileResult saved = WriteToFile(path, keep_folder);
  if (!saved) throw SaveError(path, saved);
  return saved;
}

Error SaveError(const std::string& path, const FileResult& saved) {
  // The kind says a write failed; the message keeps which file and why.
  if (saved.outcome == FileOutcome::WriteFailed)
    return Error(ErrorKind::StreamWrite, path,
                 std::string(StreamWriteError().what()) + " (" + DescribeFailure(saved) + ")");
  return FileCreateError(path, DescribeFailure(saved));
}

std::vector<uint8_t> RasterImage::EncodeBmp() const {
  const PixelStore& s = impl_->store;
  if (!HasPixels(s)) return {};
  uint8_t headers[kHeaderRoom];
  size_t n = EncodeBmpHeaders(s, headers);
  std::vector<uint8_t> out(headers, headers + n);
  out.insert(out.end(), PixelBase(s), PixelBase(s) + PixelBytes(s));
  return out;
}

PixelView ViewOf(RasterImage& image) {
  PixelView view;
  view.top_row = image.ScanLine(0);
  if (view.top_row == nullptr) return view;
  view.stride = image.Height() > 1 ? image.ScanLine(1) - image.ScanLine(0)
                                   : static_cast<ptrdiff_t>(image.RowBytes());
  view.width = image.Width();
  view.height = image.Height();
  view.bytes_per_pixel = image.BitsPerPixel() / 8;
  return view;
}

}  // namespace talvo
