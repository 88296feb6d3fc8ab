// A Track's queue of rendered blocks and its pool of empty ones. The render thread pushes and
// clears, the mixing thread pops, requeues and releases. The lock guards pointer moves only:
// copying samples and allocating new blocks happen outside it. The player's mixing thread never
// waits for it: when it stays taken past a short spin (its holder was pre-empted), Pop finds
// nothing this time and Return keeps the block aside until the next Pop. An offline mix
// (axo-tool's sessions) waits instead, so that what it mixes never depends on the threads' timing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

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
  // A mix that takes `bytes` runs beside the render side from now on: until EndPlannedTake,
  // bytes_after_take() counts the queue as that mix will leave it, whenever it gets there.
  void PlanTake(int64_t bytes) { after_take_ = queued_bytes() - bytes; }
  void EndPlannedTake() { after_take_.reset(); }
  int64_t bytes_after_take() const { return after_take_.value_or(queued_bytes()); }

  // Mixing side. Pop gives null when the queue is empty (or its lock is taken); the block stays
  // counted as queued until it is handed back with Return, so the render thread never takes the
  // queue for empty while the mixer still plays from it. A block handed back after a Clear goes to
  // the pool: audio from before a flush never plays after it.
  struct Ticket {
    uint64_t flushes = 0;
    int64_t bytes = 0;
  };
  enum class LockWait { kGiveUp, kWait };  // the player's mix, an offline one
  SampleBlock* Pop(Ticket* ticket, LockWait wait = LockWait::kGiveUp);
  // Puts what is left of `block` back at the front, or the empty block into the pool.
  void Return(SampleBlock* block, const Ticket& ticket, LockWait wait = LockWait::kGiveUp);

  // Unread bytes of the queued blocks and of the one the mixer holds.
  int64_t queued_bytes() const { return queued_bytes_.load(std::memory_order_relaxed); }

 private:
  friend struct BlockQueueTestAccess;  // tests hold the lock as a pre-empted thread would

  SampleBlock* TakeFree();
  bool TryLockForMixer(LockWait wait);
  void ReturnLocked(SampleBlock* block, const Ticket& ticket);
  void ReleaseLocked(SampleBlock* block);

  mutable SpinLock lock_;  // queue_lock
  SampleBlock* head_ = nullptr;
  SampleBlock* tail_ = nullptr;
  SampleBlock* free_ = nullptr;
  std::atomic<uint64_t> flushes_{0};  // written with the lock held
  std::atomic<int64_t> queued_bytes_{0};
  std::optional<int64_t> after_take_;  // render side only
  // Mixing thread only: the block a Return could not hand back, still counted as queued.
  SampleBlock* kept_ = nullptr;
  Ticket kept_ticket_;
};

}  // namespace axo
