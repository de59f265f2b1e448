// Memory for pixel arrays. Large arrays are the hot path of loading, saving,
// converting and stretching whole images, so the system is asked to back
// them with large pages where it can, and to leave them room to grow where
// they lie (an image converted to a deeper format keeps its pages).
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
