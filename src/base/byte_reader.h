// The one reader for untrusted bytes (BMP headers, resource records): every
// read is bounds-checked, little-endian unless named otherwise, and a read past
// the end leaves the reader failed instead of touching memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvo {

struct ByteReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  bool ok = true;
};

inline ByteReader MakeReader(const void* data, size_t size) {
  ByteReader r;
  r.data = static_cast<const uint8_t*>(data);
  r.size = size;
  return r;
}

// True when n more bytes are there; otherwise marks the reader failed.
inline bool Need(ByteReader& r, size_t n) {
  if (!r.ok || n > r.size - r.pos) {
    r.ok = false;
    return false;
  }
  return true;
}

inline uint8_t ReadU8(ByteReader& r) {
  if (!Need(r, 1)) return 0;
  return r.data[r.pos++];
}

inline uint16_t ReadU16(ByteReader& r) {
  if (!Need(r, 2)) return 0;
  const uint8_t* p = r.data + r.pos;
  r.pos += 2;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t ReadU32(ByteReader& r) {
  if (!Need(r, 4)) return 0;
  const uint8_t* p = r.data + r.pos;
  r.pos += 4;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline int32_t ReadI32(ByteReader& r) { return static_cast<int32_t>(ReadU32(r)); }

inline uint16_t ReadU16BE(ByteReader& r) {
  if (!Need(r, 2)) return 0;
  const uint8_t* p = r.data + r.pos;
  r.pos += 2;
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

inline void Skip(ByteReader& r, size_t n) {
  if (Need(r, n)) r.pos += n;
}

// Moves to an absolute position; a position past the end fails the reader.
inline void Seek(ByteReader& r, size_t pos) {
  if (!r.ok || pos > r.size) {
    r.ok = false;
    return;
  }
  r.pos = pos;
}

// Little-endian writers for the records we emit.
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace talvo
