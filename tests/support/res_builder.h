// Resource files built byte by byte for the tests, with the positions of
// every resource and frame so that tests can name the bytes they expect.
#pragma once

#include <cstdint>
#include <vector>

namespace res_test {

struct TestFrame {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bits_per_pixel = 8;
  std::vector<uint8_t> rows;     // width x height x (bits div 8) bytes
  std::vector<uint8_t> palette;  // 1024 bytes at 8 bits, else empty
};

struct TestResource {
  uint8_t kind = 2;
  std::vector<TestFrame> frames;
};

struct BuiltFile {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> resources;            // R of each resource
  std::vector<std::vector<uint32_t>> frames;  // start of each frame
};

// A frame whose row and palette bytes follow a pattern set by seed, so that no
// two frames, rows or palette entries look alike.
inline TestFrame Frame(uint16_t width, uint16_t height, uint8_t bits_per_pixel, uint8_t seed) {
  TestFrame f;
  f.width = width;
  f.height = height;
  f.bits_per_pixel = bits_per_pixel;
  f.rows.resize(size_t{width} * height * (bits_per_pixel / 8u));
  for (size_t i = 0; i < f.rows.size(); ++i) f.rows[i] = static_cast<uint8_t>(i * 7 + seed);
  if (bits_per_pixel == 8) {
    f.palette.resize(1024);
    for (size_t i = 0; i < 1024; ++i) f.palette[i] = static_cast<uint8_t>(i * 13 + seed + 1);
  }
  return f;
}

inline void PutLE(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void PutLEAt(std::vector<uint8_t>& out, size_t pos, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[pos + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Layout: 16 bytes of the game's own, the index table, then each resource (a
// 16-byte header with Kind at 12, its frames back to back). Bytes the tool must
// never interpret hold non-zero filler.
inline BuiltFile BuildResFile(const std::vector<TestResource>& resources) {
  BuiltFile file;
  std::vector<uint8_t>& b = file.bytes;
  const char magic[] = "GAMERES\x1a\x01\x02\x03\x04\x05\x06\x07";
  b.assign(magic, magic + 16);
  for (size_t i = 0; i < resources.size(); ++i) {
    PutLE(b, 0, 4);
    PutLE(b, 0xEEEE0000u + i, 4);
  }
  for (size_t i = 0; i < resources.size(); ++i) {
    uint32_t r = static_cast<uint32_t>(b.size());
    file.resources.push_back(r);
    PutLEAt(b, 16 + 8 * i, r);
    for (int k = 0; k < 12; ++k) b.push_back(static_cast<uint8_t>(0xA0 + k));
    b.push_back(resources[i].kind);
    b.insert(b.end(), {0xB1, 0xB2, 0xB3});
    file.frames.emplace_back();
    for (const TestFrame& f : resources[i].frames) {
      file.frames.back().push_back(static_cast<uint32_t>(b.size()));
      PutLE(b, f.width, 2);
      PutLE(b, f.height, 2);
      b.push_back(f.bits_per_pixel);
      b.insert(b.end(), {0xC5, 0xC6, 0xC7});
      b.insert(b.end(), f.rows.begin(), f.rows.end());
      b.insert(b.end(), f.palette.begin(), f.palette.end());
    }
  }
  return file;
}

}  // namespace res_test
