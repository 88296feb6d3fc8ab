#include "engine/page_faulter.h"

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

namespace axo {
namespace {

constexpr uintptr_t kPage = 4096;
// One large page per step: a stop waits for one at most.
constexpr uintptr_t kStep = uintptr_t{2} << 20;
// About 0.15 s of a load's stores, far more than their jitter; also all that a length that lies
// can cost.
constexpr uint64_t kLead = uint64_t{32} << 20;

uintptr_t RoundDown(uintptr_t x, uintptr_t unit) { return x & ~(unit - 1); }
uintptr_t RoundUp(uintptr_t x, uintptr_t unit) { return RoundDown(x + unit - 1, unit); }

}  // namespace

void PageFaulter::Start(uint8_t* base, uint64_t from, uint64_t to, CoreLease helper) {
  Stop();
  if (!helper.granted() || from >= to) return;
  stop_.store(false, std::memory_order_relaxed);
  written_.store(from, std::memory_order_relaxed);
  // The thread holds the lease, so the core is free again as soon as the range is done.
  try {
    thread_ = std::thread([this, start = reinterpret_cast<uintptr_t>(base), from, to,
                           core = std::move(helper)] { Run(start, from, to); });
  } catch (const std::system_error&) {
    // No thread to be had: the writer faults its pages as it would without a helper.
  }
}

void PageFaulter::Stop() {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

void PageFaulter::Run(uintptr_t base, uint64_t from, uint64_t to) {
  // The writer is about to begin: what comes before the first large page is its own. Whole
  // pages only at the end: the partial one may be another allocation's.
  uintptr_t at = RoundUp(base + from, kStep);
  const uintptr_t end = RoundDown(base + to, kPage);
  while (!stop_.load(std::memory_order_relaxed)) {
    const uintptr_t writer = base + written_.load(std::memory_order_relaxed);
    // A writer that has overtaken is the faster: it keeps the next large page too, so that the
    // two share the clearing instead of both clearing the same page.
    if (writer > at) at = RoundUp(writer, kStep) + kStep;
    if (at >= end) return;
    if (at >= writer + kLead) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    const uintptr_t next = std::min(end, at + kStep);
    // Faults the pages in as a write would, without writing. A kernel that refuses (older than
    // 5.14) or memory that runs short leaves the writer to fault them, as without a helper.
    if (madvise(reinterpret_cast<void*>(at), next - at, MADV_POPULATE_WRITE) != 0) return;
    at = next;
  }
}

}  // namespace axo
