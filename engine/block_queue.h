// A Track's queue of rendered blocks and its pool of empty ones. The render thread pushes and
// clears, the mixing thread pops, requeues and releases. The lock guards pointer moves only:
// copying samples and allocating new blocks happen outside it. The mixing thread never waits
// for it: when it stays taken past a short spin (its holder was pre-empted), Pop finds nothing
// this time and Return keeps the block aside until the next Pop.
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

  // Render side. Push copies `count` doubles into a pooled (or new) block at the end of the queue,
  // with where they lie in the slot.
  void Push(const double* samples, size_t count, const SampleBlock::Source& source);
  void Clear();
  // How many times the queue was cleared: the audio queued now was pushed since the last of them.
  uint64_t flushes() const { return flushes_.load(std::memory_order_acquire); }

  // Mixing side. Pop gives null when the queue is empty (or its lock is taken); the block stays
  // counted as queued until it is handed back with Return, so the render thread never takes the
  // queue for empty while the mixer still plays from it. A block handed back after a Clear goes to
  // the pool: audio from before a flush never plays after it.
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
  friend struct BlockQueueTestAccess;  // tests hold the lock as a pre-empted thread would

  SampleBlock* TakeFree();
  bool TryLockForMixer();
  void ReturnLocked(SampleBlock* block, const Ticket& ticket);
  void ReleaseLocked(SampleBlock* block);

  mutable SpinLock lock_;  // queue_lock
  SampleBlock* head_ = nullptr;
  SampleBlock* tail_ = nullptr;
  SampleBlock* free_ = nullptr;
  std::atomic<uint64_t> flushes_{0};  // written with the lock held
  std::atomic<int64_t> queued_bytes_{0};
  // Mixing thread only: the block a Return could not hand back, still counted as queued.
  SampleBlock* kept_ = nullptr;
  Ticket kept_ticket_;
};

}  // namespace axo
