// Pixel memory on Windows: large blocks are reserved with room to grow and
// committed as they grow (VirtualAlloc), small ones come from the C library.
#include "os/pixel_memory.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace talvo {

namespace {

// Blocks from this size up get a reservation of their own; below it the
// C library's heap serves them as well.
constexpr size_t kLargeBlock = size_t{4} << 20;
// VirtualAlloc reserves in 64 KiB steps; commits are rounded to this too.
constexpr size_t kGranule = size_t{64} << 10;

// Address space reserved behind a large block, as a multiple of its size:
// enough for an 8-bit image to grow to 32 bits where it lies. Only address
// space: memory is committed as the block grows into it.
constexpr size_t kGrowthRoom = 4;

// In front of every block.
struct BlockHeader {
  uint8_t* mapping;  // a large block's reservation; null for a block from malloc
  size_t reserved;   // length of that reservation
  size_t committed;  // bytes from mapping on that may be read and written
};

// The header's room, a multiple of every alignment malloc gives.
constexpr size_t kHeaderBytes = 64;
static_assert(sizeof(BlockHeader) <= kHeaderBytes, "the header must fit its room");

size_t RoundUp(size_t v, size_t unit) { return (v + unit - 1) / unit * unit; }

BlockHeader& HeaderOf(uint8_t* p) { return *reinterpret_cast<BlockHeader*>(p - kHeaderBytes); }

size_t CommitFor(size_t size) { return RoundUp(kHeaderBytes + size, kGranule); }

// A large block of size bytes in a reservation of room bytes' worth; nullptr
// when address space or memory runs out. Committed pages read as zero.
uint8_t* ReserveLarge(size_t size, size_t room) {
  const size_t reserved = CommitFor(room);
  auto* start = static_cast<uint8_t*>(VirtualAlloc(nullptr, reserved, MEM_RESERVE, PAGE_NOACCESS));
  if (start == nullptr) return nullptr;
  const size_t committed = CommitFor(size);
  if (VirtualAlloc(start, committed, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
    VirtualFree(start, 0, MEM_RELEASE);
    return nullptr;
  }
  new (start) BlockHeader{start, reserved, committed};
  return start + kHeaderBytes;
}

uint8_t* AllocateLarge(size_t size) {
  // Too large to leave room for growth: the block is reserved at its size.
  uint8_t* p = size <= SIZE_MAX / (2 * kGrowthRoom) ? ReserveLarge(size, size * kGrowthRoom) : nullptr;
  return p != nullptr ? p : ReserveLarge(size, size);
}

// Grows or shrinks a large block where it lies; false when it must move. A
// reservation cannot be cut short, so a shrunk block's tail is decommitted.
bool ResizeInPlace(BlockHeader& h, size_t size) {
  const size_t need = CommitFor(size);
  if (need > h.reserved) return false;
  if (need > h.committed) {
    if (VirtualAlloc(h.mapping + h.committed, need - h.committed, MEM_COMMIT, PAGE_READWRITE) == nullptr)
      return false;
  } else if (need < h.committed) {
    VirtualFree(h.mapping + need, h.committed - need, MEM_DECOMMIT);
  }
  h.committed = need;
  return true;
}

}  // namespace

uint8_t* AllocateZeroedBytes(size_t size) {
  if (size > SIZE_MAX - 2 * kGranule) return nullptr;
  if (size >= kLargeBlock) return AllocateLarge(size);
  auto* raw = static_cast<uint8_t*>(std::calloc(kHeaderBytes + size, 1));
  if (raw == nullptr) return nullptr;
  new (raw) BlockHeader{nullptr, 0, 0};
  return raw + kHeaderBytes;
}

uint8_t* ResizeBytes(uint8_t* p, size_t size) {
  if (size > SIZE_MAX - 2 * kGranule) return nullptr;
  BlockHeader& h = HeaderOf(p);
  if (h.mapping == nullptr) {
    auto* raw = static_cast<uint8_t*>(std::realloc(p - kHeaderBytes, kHeaderBytes + size));
    return raw != nullptr ? raw + kHeaderBytes : nullptr;
  }
  if (ResizeInPlace(h, size)) return p;
  uint8_t* moved = AllocateZeroedBytes(size);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, p, std::min(size, h.committed - kHeaderBytes));
  ReleaseBytes(p);
  return moved;
}

void ReleaseBytes(uint8_t* p) {
  if (p == nullptr) return;
  BlockHeader& h = HeaderOf(p);
  if (h.mapping != nullptr) VirtualFree(h.mapping, 0, MEM_RELEASE);
  else std::free(p - kHeaderBytes);
}

}  // namespace talvo
