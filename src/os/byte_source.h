// Bytes read at positions that an untrusted file names: an open file, or the
// same bytes held in memory (for tests, fuzzing and in-memory loads).
#pragma once

#include <cstddef>
#include <cstdint>

#include "os/file_io.h"

namespace talvo {

struct ByteSource {
  const LockedFile* file = nullptr;  // read through ReadAt when set
  const uint8_t* bytes = nullptr;    // otherwise read from here
  uint64_t size = 0;
};

ByteSource SourceFromFile(const LockedFile& file, uint64_t size);
ByteSource SourceFromBytes(const uint8_t* bytes, size_t size);

// True when the n bytes from pos all lie inside the source (always for n 0).
bool LiesInside(const ByteSource& source, uint64_t pos, uint64_t n);
// Reads exactly n bytes at pos; false when any of them lies past the end or
// the read itself fails.
bool ReadSource(const ByteSource& source, uint64_t pos, void* out, size_t n);

}  // namespace talvo
