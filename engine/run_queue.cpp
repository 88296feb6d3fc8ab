#include "engine/run_queue.h"

#include <algorithm>

namespace axo {

RunQueue::RunQueue(size_t slots)
    : slots_(std::max<size_t>(slots, 1)), order_(slots_.size(), nullptr) {
  free_.reserve(slots_.size());
  for (SampleRun& slot : slots_) free_.push_back(&slot);
}

SampleRun* RunQueue::Free() {
  std::lock_guard lock(mutex_);
  if (free_.empty()) return nullptr;
  SampleRun* run = free_.back();
  free_.pop_back();
  return run;
}

void RunQueue::Queue(SampleRun* run) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    order_[(head_ + queued_count_) % order_.size()] = run;
    ++queued_count_;
    wake = waiting_ > 0;
  }
  if (wake) queued_.notify_one();
}

size_t RunQueue::Queued() {
  std::lock_guard lock(mutex_);
  return queued_count_;
}

SampleRun* RunQueue::PopLocked() {
  if (queued_count_ == 0) return nullptr;
  SampleRun* run = order_[head_];
  head_ = (head_ + 1) % order_.size();
  --queued_count_;
  return run;
}

SampleRun* RunQueue::Take() {
  std::unique_lock lock(mutex_);
  ++waiting_;
  queued_.wait(lock, [this] { return closed_ || queued_count_ > 0; });
  --waiting_;
  return PopLocked();
}

SampleRun* RunQueue::TryTake() {
  std::lock_guard lock(mutex_);
  return PopLocked();
}

void RunQueue::Done(SampleRun* run) {
  std::lock_guard lock(mutex_);
  run->doubles = 0;
  run->lead_in_doubles = 0;
  free_.push_back(run);
}

void RunQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  queued_.notify_all();
}

}  // namespace axo
