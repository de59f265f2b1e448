// Memory for pixel arrays. Large arrays are the hot path of loading, saving,
// converting and stretching whole images, so the system is asked to back
// them with large pages where it can.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvo {

// size zeroed bytes, released with std::free; nullptr when memory runs out.
uint8_t* AllocateZeroedBytes(size_t size);

}  // namespace talvo
