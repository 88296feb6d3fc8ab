#include "engine/sample_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace axo {

SampleBuffer::~SampleBuffer() {
  faulter_.Stop();
  std::free(data_);
}

void SampleBuffer::AdviseLargePages() {
  // A whole file is written once, front to back: large pages spare a fault every 4 KB. Only the
  // whole pages inside a buffer of a few large pages at least; the kernel may refuse, which
  // changes nothing else.
  constexpr uint64_t kLargeBuffer = uint64_t{8} << 20;
  if (capacity_ < kLargeBuffer) return;
  constexpr uintptr_t kPage = 4096;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(data_) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data_) + capacity_) & ~(kPage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

bool SampleBuffer::Grow(uint64_t bytes) {
  if (bytes <= capacity_) return true;
  if (bytes > SIZE_MAX) return false;
  faulter_.Stop();
  // realloc keeps the contents and, unlike a new buffer plus a copy, needs no second block when
  // the allocator can extend in place.
  void* grown = std::realloc(data_, static_cast<size_t>(bytes));
  if (grown == nullptr) return false;
  data_ = static_cast<uint8_t*>(grown);
  capacity_ = bytes;
  AdviseLargePages();
  return true;
}

bool SampleBuffer::FaultInAhead(uint64_t bytes, CoreLease helper) {
  // Below a large page's worth, starting a thread costs about what it would spare.
  constexpr uint64_t kWorthAThread = uint64_t{2} << 20;
  const uint64_t end = std::min(bytes, capacity_);
  if (!helper.granted() || end < written_ + kWorthAThread) return false;
  faulter_.Start(data_, written_, end, std::move(helper));
  return true;
}

void SampleBuffer::Wrote(uint64_t offset) {
  written_ = std::max(written_, offset);
  faulter_.Wrote(offset);
}

}  // namespace axo
