// Writes a small synthetic resource file of our own for the demo, laid out as
// the game's: 16 bytes of our own magic, an index table, then the resources.
//
//   make_demo_res <out.res> <font width> <font height>
//
// Resource 0 (Kind 1): one 24-bit 16 x 16 frame.
// Resource 1 (Kind 2): a 32 x 32 8-bit picture, then a blank 8-bit font frame
//                      of the given size (all pixels 0 under a gray palette).
// Resource 2 (Kind 3): one 32-bit 8 x 8 frame.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/byte_reader.h"

#include "os/file_io.h"

#include "settings/parse_integer.h"

#include "resfile/resource_records.h"

namespace {

using talvo::PutU16;
using talvo::PutU32;

// The second half of each index entry holds the resource's length here; the
// tool never reads it.
constexpr char kMagic[16] = {'T', 'L', 'V', 'O', 'D', 'E', 'M', 'O',
                             '.', 'R', 'E', 'S', 0,   0,   0,   1};
// A frame's side in the format is 16 bits wide.
constexpr int32_t kMaxSide = 65535;

struct DemoFrame {
  uint16_t width;
  uint16_t height;
  uint8_t bits;
  std::vector<uint8_t> rows;
  std::vector<uint8_t> palette;  // red, green, blue, 0xFF at 8 bits
};

struct DemoResource {
  uint8_t kind;
  std::vector<DemoFrame> frames;
};

std::vector<uint8_t> Palette(bool gray) {
  std::vector<uint8_t> p;
  for (int i = 0; i < 256; ++i) {
    uint8_t v = static_cast<uint8_t>(i);
    if (gray) {
      p.insert(p.end(), {v, v, v, 0xFF});
    } else {  // a warm ramp for the picture
      p.insert(p.end(), {v, static_cast<uint8_t>(v / 2), static_cast<uint8_t>(255 - v), 0xFF});
    }
  }
  return p;
}

DemoFrame Picture() {
  DemoFrame f{32, 32, 8, {}, Palette(false)};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) f.rows.push_back(static_cast<uint8_t>((x + y) * 4));
  }
  return f;
}

DemoFrame TrueColour(uint16_t side, uint8_t bits) {
  DemoFrame f{side, side, bits, {}, {}};
  f.rows.assign(size_t{side} * side * (bits / 8u), 0x80);
  return f;
}

DemoFrame BlankFont(uint16_t width, uint16_t height) {
  DemoFrame f{width, height, 8, {}, Palette(true)};
  f.rows.assign(size_t{width} * height, 0);
  return f;
}

void Append(std::vector<uint8_t>& out, const DemoFrame& f) {
  uint8_t header[talvo::kFrameHeaderSize] = {};
  PutU16(header, f.width);
  PutU16(header + 2, f.height);
  header[4] = f.bits;
  out.insert(out.end(), header, header + sizeof header);
  out.insert(out.end(), f.rows.begin(), f.rows.end());
  out.insert(out.end(), f.palette.begin(), f.palette.end());
}

std::vector<uint8_t> Build(const std::vector<DemoResource>& resources) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  out.resize(out.size() + talvo::kIndexEntrySize * resources.size());
  for (size_t i = 0; i < resources.size(); ++i) {
    size_t start = out.size();
    out.resize(start + talvo::kResourceHeaderSize);
    out[start + 12] = resources[i].kind;
    for (const DemoFrame& f : resources[i].frames) Append(out, f);
    uint8_t* entry = out.data() + talvo::kIndexTableStart + talvo::kIndexEntrySize * i;
    PutU32(entry, static_cast<uint32_t>(start));
    PutU32(entry + 4, static_cast<uint32_t>(out.size() - start));
  }
  return out;
}

bool ParseSide(const char* text, uint16_t& side) {
  int32_t value = 0;
  if (!talvo::TryParseInteger(text, value) || value < 1 || value > kMaxSide) return false;
  side = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  uint16_t width = 0, height = 0;
  if (argc != 4 || !ParseSide(argv[2], width) || !ParseSide(argv[3], height)) {
    std::fprintf(stderr, "usage: make_demo_res <out.res> <font width> <font height> (1 to %d)\n",
                 static_cast<int>(kMaxSide));
    return 2;
  }
  std::vector<uint8_t> bytes = Build({{1, {TrueColour(16, 24)}},
                                      {2, {Picture(), BlankFont(width, height)}},
                                      {3, {TrueColour(8, 32)}}});
  if (bytes.size() > UINT32_MAX) {
    std::fprintf(stderr, "make_demo_res: a resource file must stay below 4 GiB\n");
    return 1;
  }
  const talvo::FileResult saved = talvo::SafeWriteFile(argv[1], bytes.data(), bytes.size());
  if (!saved) {
    std::fprintf(stderr, "make_demo_res: cannot write %s: %s\n", argv[1],
                 talvo::DescribeFailure(saved).c_str());
    return 1;
  }
  return 0;
}
