// Faults fresh memory in on a helper thread ahead of the thread that writes it front to back, so
// that the writer finds its pages present instead of waiting while the kernel clears each one.
// Only ever a bounded lead ahead of the writer: a length that lies costs no more than that lead.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "engine/core_budget.h"

namespace axo {

class PageFaulter {
 public:
  PageFaulter() = default;
  PageFaulter(const PageFaulter&) = delete;
  PageFaulter& operator=(const PageFaulter&) = delete;
  ~PageFaulter() { Stop(); }

  // Faults the bytes [from, to) after `base` in on `helper` (granted), in steps, ahead of the
  // writer, which has written everything before `from`. The helper's core is given back when the
  // range is done.
  void Start(uint8_t* base, uint64_t from, uint64_t to, CoreLease helper);
  // The writer has written everything before `offset` (after `base`).
  void Wrote(uint64_t offset) { written_.store(offset, std::memory_order_relaxed); }
  // Stops the helper and waits for it: at most one step. The memory may then move or go.
  void Stop();

 private:
  void Run(uintptr_t base, uint64_t from, uint64_t to);

  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> written_{0};
  std::thread thread_;
};

}  // namespace axo
