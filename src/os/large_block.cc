#include "os/large_block.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "os/address_space.h"

namespace talvo {

namespace {

// Blocks from this size up get address space of their own (address_space.h);
// below it the C library's heap serves them as well.
constexpr size_t kLargeBlock = size_t{4} << 20;

// Address space reserved behind a large block, as a multiple of its size:
// enough for an 8-bit image to grow to 32 bits where it lies, its pages
// staying put. Only address space: memory comes as the block grows into it.
constexpr size_t kGrowthRoom = 4;

// In front of every block: a large block's range; none for one from malloc.
struct BlockHeader {
  AddressRange range;
};

// The header's room, a multiple of every alignment malloc gives.
constexpr size_t kHeaderBytes = 64;
static_assert(sizeof(BlockHeader) <= kHeaderBytes, "the header must fit its room");

// Sizes above this could not be rounded up to whole commit units.
constexpr size_t kMaxBlock = SIZE_MAX / 2;

size_t RoundUp(size_t v, size_t unit) { return (v + unit - 1) / unit * unit; }

BlockHeader& HeaderOf(uint8_t* p) { return *reinterpret_cast<BlockHeader*>(p - kHeaderBytes); }

// Whole commit units, so that the last one of a block is whole too.
size_t CommitFor(size_t size) { return RoundUp(kHeaderBytes + size, CommitUnit()); }

// A large block of size bytes in a range of room bytes' worth; nullptr when
// address space or memory runs out.
uint8_t* ReserveLarge(size_t size, size_t room) {
  AddressRange range;
  if (!ReserveRange(CommitFor(room), CommitFor(size), range)) return nullptr;
  new (range.start) BlockHeader{range};
  return range.start + kHeaderBytes;
}

uint8_t* AllocateLarge(size_t size) {
  // Too large to leave room for growth: the block is reserved at its size.
  uint8_t* p =
      size <= SIZE_MAX / (2 * kGrowthRoom) ? ReserveLarge(size, size * kGrowthRoom) : nullptr;
  return p != nullptr ? p : ReserveLarge(size, size);
}

// Grows or shrinks a large block where it lies; false when it must move.
bool ResizeInPlace(BlockHeader& h, size_t size) {
  const size_t need = CommitFor(size);
  if (need > h.range.reserved) return false;
  if (need > h.range.committed) return CommitMore(h.range, need);
  if (need < h.range.committed) ShrinkRange(h.range, need);
  return true;
}

}  // namespace

uint8_t* AllocateZeroedBytes(size_t size) {
  if (size > kMaxBlock) return nullptr;
  if (size >= kLargeBlock) return AllocateLarge(size);
  auto* raw = static_cast<uint8_t*>(std::calloc(kHeaderBytes + size, 1));
  if (raw == nullptr) return nullptr;
  new (raw) BlockHeader{};
  return raw + kHeaderBytes;
}

uint8_t* ResizeBytes(uint8_t* p, size_t size) {
  if (size > kMaxBlock) return nullptr;
  BlockHeader& h = HeaderOf(p);
  if (h.range.start == nullptr) {
    auto* raw = static_cast<uint8_t*>(std::realloc(p - kHeaderBytes, kHeaderBytes + size));
    return raw != nullptr ? raw + kHeaderBytes : nullptr;
  }
  if (ResizeInPlace(h, size)) return p;
  uint8_t* moved = AllocateZeroedBytes(size);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, p, std::min(size, h.range.committed - kHeaderBytes));
  ReleaseBytes(p);
  return moved;
}

void ReleaseBytes(uint8_t* p) {
  if (p == nullptr) return;
  BlockHeader& h = HeaderOf(p);
  if (h.range.start != nullptr) ReleaseRange(h.range);
  else std::free(p - kHeaderBytes);
}

}  // namespace talvo
