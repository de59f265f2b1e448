// Blocks of memory too large for the heap, taken from the system's address
// space. A block from a few megabytes up gets a range of its own with room
// behind it, backed by large pages where the system gives them, so that it
// grows or shrinks where it lies (an image converted to a deeper format keeps
// its pages); smaller blocks come from the C library's heap. The caller sees
// one kind of block either way. Pixel arrays are its users: loading, saving,
// converting and stretching whole images move them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvo {

// size zeroed bytes, released with ReleaseBytes; nullptr when memory runs out.
uint8_t* AllocateZeroedBytes(size_t size);

// p (from AllocateZeroedBytes or here) as a block of size bytes, in place
// where it can be, keeping the first min(old, new) bytes; bytes past them are
// undefined. nullptr, p untouched, when memory runs out.
uint8_t* ResizeBytes(uint8_t* p, size_t size);

// Gives back a block from AllocateZeroedBytes or ResizeBytes; null is
// ignored. Never fails.
void ReleaseBytes(uint8_t* p);

}  // namespace talvo
