// Address space on Linux: anonymous mappings on large pages. A page fault is
// costly, and a large page takes one where small pages take hundreds.
#include "os/address_space.h"

#include <sys/mman.h>

namespace talvo {

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

}  // namespace

size_t CommitUnit() { return kLargePage; }

bool ReserveRange(size_t reserved, size_t committed, AddressRange& range) {
  // One page more than asked, so that the range can start on a large page.
  const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
  void* raw = mmap(nullptr, reserved + kLargePage, PROT_NONE, flags, -1, 0);
  if (raw == MAP_FAILED) return false;
  const uintptr_t address = reinterpret_cast<uintptr_t>(raw);
  auto* start = reinterpret_cast<uint8_t*>((address + kLargePage - 1) / kLargePage * kLargePage);
  const size_t lead = static_cast<size_t>(start - static_cast<uint8_t*>(raw));
  if (lead != 0) munmap(raw, lead);
  if (lead != kLargePage) munmap(start + reserved, kLargePage - lead);
  madvise(start, reserved, MADV_HUGEPAGE);
  if (mprotect(start, committed, PROT_READ | PROT_WRITE) != 0) {
    munmap(start, reserved);
    return false;
  }
  range = AddressRange{start, reserved, committed};
  return true;
}

bool CommitMore(AddressRange& range, size_t committed) {
  if (mprotect(range.start + range.committed, committed - range.committed,
               PROT_READ | PROT_WRITE) != 0)
    return false;
  range.committed = committed;
  return true;
}

// The tail and the room behind it go back to the system.
void ShrinkRange(AddressRange& range, size_t committed) {
  if (range.reserved > committed) munmap(range.start + committed, range.reserved - committed);
  range.reserved = committed;
  range.committed = committed;
}

void ReleaseRange(const AddressRange& range) { munmap(range.start, range.reserved); }

}  // namespace talvo
