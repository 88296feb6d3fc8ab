// Counts the allocations and frees one thread makes while it has counting switched on: every
// form of operator new and delete, and malloc, calloc, realloc and free, are replaced for the
// whole test binary (link allocation_counter.cpp into it; not under a sanitizer, which brings
// its own allocator).
#pragma once

#include <cstdint>

namespace axo::test {

struct AllocationCounts {
  int64_t allocations = 0;
  int64_t frees = 0;
};

// Switches counting on or off for the calling thread; the counts go on adding up.
void CountAllocations(bool on);
// What the calling thread allocated and freed while counting was on.
AllocationCounts ThreadAllocationCounts();

}  // namespace axo::test
