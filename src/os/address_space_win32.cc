// Address space on Windows: VirtualAlloc reservations, committed as they grow.
#include "os/address_space.h"

#include <windows.h>

namespace talvo {

namespace {

// VirtualAlloc reserves in 64 KiB steps; commits are rounded to this too.
constexpr size_t kGranule = size_t{64} << 10;

}  // namespace

size_t CommitUnit() { return kGranule; }

bool ReserveRange(size_t reserved, size_t committed, AddressRange& range) {
  auto* start = static_cast<uint8_t*>(VirtualAlloc(nullptr, reserved, MEM_RESERVE, PAGE_NOACCESS));
  if (start == nullptr) return false;
  if (VirtualAlloc(start, committed, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
    VirtualFree(start, 0, MEM_RELEASE);
    return false;
  }
  range = AddressRange{start, reserved, committed};
  return true;
}

bool CommitMore(AddressRange& range, size_t committed) {
  if (VirtualAlloc(range.start + range.committed, committed - range.committed, MEM_COMMIT,
                   PAGE_READWRITE) == nullptr)
    return false;
  range.committed = committed;
  return true;
}

// A reservation cannot be cut short: the tail is decommitted, the address
// space kept until the block goes.
void ShrinkRange(AddressRange& range, size_t committed) {
  VirtualFree(range.start + committed, range.committed - committed, MEM_DECOMMIT);
  range.committed = committed;
}

void ReleaseRange(const AddressRange& range) { VirtualFree(range.start, 0, MEM_RELEASE); }

}  // namespace talvo
