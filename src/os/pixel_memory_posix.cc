#include "os/pixel_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace talvo {

namespace {

// Blocks from this size up are mappings of their own on large pages: a
// page fault is costly, and a large page takes one where small pages take
// hundreds. Below it a block fits a handful of small pages.
constexpr size_t kLargeBlock = size_t{4} << 20;
constexpr size_t kLargePage = size_t{2} << 20;

// Address space reserved behind a large block, as a multiple of its size:
// enough for an 8-bit image to grow to 32 bits where it lies, its pages
// staying put. Only address space: memory comes as the block grows into it.
constexpr size_t kGrowthRoom = 4;

// In front of every block.
struct BlockHeader {
  uint8_t* mapping;  // a large block's reserved range; null for a block from malloc
  size_t reserved;   // length of that range
  size_t committed;  // bytes from mapping on that may be read and written
};

// The header's room, a multiple of every alignment malloc gives.
constexpr size_t kHeaderBytes = 64;
static_assert(sizeof(BlockHeader) <= kHeaderBytes, "the header must fit its room");

size_t RoundUp(size_t v, size_t unit) { return (v + unit - 1) / unit * unit; }

BlockHeader& HeaderOf(uint8_t* p) { return *reinterpret_cast<BlockHeader*>(p - kHeaderBytes); }

// Whole large pages, so that the last one of a block is large too.
size_t CommitFor(size_t size) { return RoundUp(kHeaderBytes + size, kLargePage); }

// A large block of size bytes in a reserved range of room bytes' worth,
// starting on a large page; nullptr when address space or memory runs out.
uint8_t* ReserveLarge(size_t size, size_t room) {
  const size_t reserved = CommitFor(room);
  const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
  void* raw = mmap(nullptr, reserved + kLargePage, PROT_NONE, flags, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto* start = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(raw), kLargePage));
  const size_t lead = static_cast<size_t>(start - static_cast<uint8_t*>(raw));
  if (lead != 0) munmap(raw, lead);
  if (lead != kLargePage) munmap(start + reserved, kLargePage - lead);
  const size_t committed = CommitFor(size);
  madvise(start, reserved, MADV_HUGEPAGE);
  if (mprotect(start, committed, PROT_READ | PROT_WRITE) != 0) {
    munmap(start, reserved);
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

// Grows or shrinks a large block where it lies; false when it must move.
bool ResizeInPlace(BlockHeader& h, size_t size) {
  const size_t need = CommitFor(size);
  if (need > h.reserved) return false;
  if (need > h.committed) {
    if (mprotect(h.mapping + h.committed, need - h.committed, PROT_READ | PROT_WRITE) != 0) return false;
  } else if (need < h.committed) {
    // The tail and the room behind it go back to the system.
    if (h.reserved > need) munmap(h.mapping + need, h.reserved - need);
    h.reserved = need;
  }
  h.committed = need;
  return true;
}

}  // namespace

uint8_t* AllocateZeroedBytes(size_t size) {
  if (size > SIZE_MAX - 2 * kLargePage) return nullptr;
  if (size >= kLargeBlock) return AllocateLarge(size);
  auto* raw = static_cast<uint8_t*>(std::calloc(kHeaderBytes + size, 1));
  if (raw == nullptr) return nullptr;
  new (raw) BlockHeader{nullptr, 0, 0};
  return raw + kHeaderBytes;
}

uint8_t* ResizeBytes(uint8_t* p, size_t size) {
  if (size > SIZE_MAX - 2 * kLargePage) return nullptr;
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
  if (h.mapping != nullptr) munmap(h.mapping, h.reserved);
  else std::free(p - kHeaderBytes);
}

}  // namespace talvo
