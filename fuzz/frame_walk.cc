// Fuzzes the search for a frame in a resource file. The first 8 bytes of the
// input are ResID and FrameID (little-endian, signed); the rest is the file.
// Whatever a lookup accepts must lie wholly inside the file.
#include "resfile/frame_walk.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/byte_reader.h"

namespace {

void Require(bool condition) {
  if (!condition) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvo;
  ByteReader r = MakeReader(data, size);
  int32_t res_id = ReadI32(r);
  int32_t frame_id = ReadI32(r);
  if (!r.ok) return 0;
  // An exact-size copy, so that any read past the end is caught by ASan.
  std::vector<uint8_t> file(data + 8, data + size);
  ByteSource source = SourceFromBytes(file.data(), file.size());

  FrameLocation at;
  if (LocateExportFrame(source, res_id, frame_id, at)) {
    uint64_t rows = FrameRowBytes(at.header);
    Require(rows <= file.size());
    std::vector<uint8_t> pixels(static_cast<size_t>(rows));
    Require(
        ReadSource(source, uint64_t{at.position} + kFrameHeaderSize, pixels.data(), pixels.size()));
  }
  if (LocateImportFrame(source, res_id, at)) {
    Require(LiesInside(source, at.position, FrameSize(at.header)));
    if (at.header.bits_per_pixel == 8) {
      std::vector<uint8_t> block(static_cast<size_t>(FrameSize(at.header)));
      Require(ReadSource(source, at.position, block.data(), block.size()));
    }
  }
  return 0;
}
