// Address space for large blocks: reserved once with room to grow,
// memory committed as a block grows into it and given back as it shrinks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvo {

struct AddressRange {
  uint8_t* start = nullptr;  // on a multiple of CommitUnit()
  size_t reserved = 0;       // bytes of address space from start
  size_t committed = 0;      // bytes from start that may be read and written
};

// The step in which ranges are reserved and committed: on Linux a large page
// (2 MiB), so that every page of a block is one; on Windows the 64 KiB of
// VirtualAlloc. Never fails.
size_t CommitUnit();

// Reserves reserved bytes and commits the first committed of them (both
// multiples of CommitUnit()), reading as zero. False, range untouched, when
// address space or memory runs out.
bool ReserveRange(size_t reserved, size_t committed, AddressRange& range);

// Commits the range up to committed bytes (at most its reservation); false,
// range untouched, when memory runs out.
bool CommitMore(AddressRange& range, size_t committed);

// Gives back what lies past committed bytes; never fails.
void ShrinkRange(AddressRange& range, size_t committed);

// Gives back the whole range; never fails.
void ReleaseRange(const AddressRange& range);

}  // namespace talvo
