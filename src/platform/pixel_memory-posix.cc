#include "platform/pixel_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace talvo {

namespace {

// Below this a pixel array fits a handful of ordinary pages and large pages
// gain nothing.
constexpr size_t kLargePageThreshold = size_t{4} << 20;
constexpr uintptr_t kLargePage = uintptr_t{2} << 20;

}  // namespace

uint8_t* AllocateZeroedBytes(size_t size) {
  auto* p = static_cast<uint8_t*>(std::calloc(size, 1));
  if (p != nullptr && size >= kLargePageThreshold) {
    // Fresh pages of a large block are not touched yet; asking for large
    // pages now means far fewer page faults when the pixels are first written.
    uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(p) + size) & ~(kLargePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
  return p;
}

}  // namespace talvo
