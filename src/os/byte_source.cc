/*
 * Wraps either a file or a memory block as one source, and reads only ranges whose bounds check
 * passes first.
 */
#include "os/byte_source.h"

#include <cstring>

namespace talvo {

ByteSource SourceFromFile(const LockedFile& file, uint64_t size) {
  ByteSource source;
  source.file = &file;
  source.size = size;
  return source;
}

ByteSource SourceFromBytes(const uint8_t* bytes, size_t size) {
  ByteSource source;
  source.bytes = bytes;
  source.size = size;
  return source;
}

bool LiesInside(const ByteSource& source, uint64_t pos, uint64_t n) {
  // Tested as n <= size - pos once pos <= size holds, so pos + n never overflows: with size 20,
  // pos 10 and n near 2^64 the check fails.
  return n == 0 || (pos <= source.size && n <= source.size - pos);
}

bool ReadSource(const ByteSource& source, uint64_t pos, void* out, size_t n) {
  if (!LiesInside(source, pos, n)) return false;
  if (source.file) return ReadAt(*source.file, pos, out, n);
  if (n > 0) std::memcpy(out, source.bytes + pos, n);
  return true;
}

}  // namespace talvo
