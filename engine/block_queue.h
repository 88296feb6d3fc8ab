// A Track's queue of rendered blocks and its pool of empty ones. The render thread pushes and
// clears, the mixing thread pops, requeues and releases. The lock guards pointer moves only:
// copying samples and allocating new blocks happen outside it, so the mixing thread never waits
// for more than a few instructions.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/sample_block.h"
#include "engine/spin_lock.h"

namespace axo {

class BlockQueue {
 public:
  BlockQueue() = default;
  BlockQueue(const BlockQueue&) = delete;
  BlockQueue& operator=(const BlockQueue&) = delete;
  ~BlockQueue();

  // Render side. Push copies `count` doubles into a pooled (or new) block at the end of the queue.
  void Push(const double* samples, size_t count);
  void Clear();

  // Mixing side. Pop gives null when the queue is empty; the block stays counted as queued until
  // it is handed back with Return, so the render thread never takes the queue for empty while
  // the mixer still plays from it. A block handed back after a Clear goes to the pool: audio
  // from before a flush never plays after it.
  struct Ticket {
    uint64_t flushes = 0;
    int64_t bytes = 0;
  };
  SampleBlock* Pop(Ticket* ticket);
  // Puts what is left of `block` back at the front, or the empty block into the pool.
  void Return(SampleBlock* block, const Ticket& ticket);

  // Unread bytes of the queued blocks and of the one the mixer holds.
  int64_t queued_bytes() const { return queued_bytes_.load(std::memory_order_relaxed); }

 private:
  SampleBlock* TakeFree();
  void ReleaseLocked(SampleBlock* block);

  mutable SpinLock lock_;  // queue_lock
  SampleBlock* head_ = nullptr;
  SampleBlock* tail_ = nullptr;
  SampleBlock* free_ = nullptr;
  uint64_t flushes_ = 0;
  std::atomic<int64_t> queued_bytes_{0};
};

}  // namespace axo
