// A fixed ring from one producer thread to one consumer thread. Neither side locks, waits, makes a
// system call or allocates: the memory is allocated once, by the constructor. Each item is kWidth
// values of T (a frame of kWidth samples), stored together and in order, so the items up to the
// wrap are one interleaved array.
//
// Memory order. Each side writes one counter and only reads the other: the producer `head_`
// (items written, ever), the consumer `tail_` (items read, ever). Both only grow; 64 bits do not
// wrap in the life of a program. The producer writes its items, then stores head_ with release;
// the consumer loads head_ with acquire before reading them, so it sees every value written
// before that store. The consumer stores tail_ with release once it has read its items; the
// producer loads tail_ with acquire before writing over them, so no read of an item is still
// running when the next write to its place starts. A side's own counter needs no ordering: no
// other thread writes it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace axo {

template <typename T, size_t kWidth = 1>
class SpscRing {
  static_assert(std::atomic<uint64_t>::is_always_lock_free, "the counters must not lock");

 public:
  // Room for `capacity` items (at least one).
  explicit SpscRing(size_t capacity)
      : capacity_(std::max<size_t>(capacity, 1)), values_(capacity_ * kWidth) {}
  SpscRing(const SpscRing&) = delete;
  SpscRing& operator=(const SpscRing&) = delete;

  size_t capacity() const { return capacity_; }

  // Producer: writes up to `count` items, as many as there is room for, and returns how many.
  // `fill(T* item, size_t i)` sets the kWidth values of the i-th; the consumer sees them all once
  // Push returns.
  template <typename Fill>
  size_t Push(size_t count, Fill fill) {
    const uint64_t head = head_.load(std::memory_order_relaxed);
    const uint64_t tail = tail_.load(std::memory_order_acquire);
    const size_t taken = std::min(count, capacity_ - static_cast<size_t>(head - tail));
    size_t at = static_cast<size_t>(head % capacity_);
    for (size_t i = 0; i < taken; ++i) {
      fill(&values_[at * kWidth], i);
      if (++at == capacity_) at = 0;
    }
    head_.store(head + taken, std::memory_order_release);
    return taken;
  }

  // Consumer: the items written and not yet popped (more may come meanwhile).
  size_t readable() const {
    return static_cast<size_t>(head_.load(std::memory_order_acquire) -
                               tail_.load(std::memory_order_relaxed));
  }
  // Consumer: the values of the `offset`-th oldest unread item; `offset` < readable().
  const T* Item(size_t offset) const {
    const uint64_t tail = tail_.load(std::memory_order_relaxed);
    return &values_[static_cast<size_t>((tail + offset) % capacity_) * kWidth];
  }
  // Consumer: the oldest unread items in one piece, up to the wrap; their count in `*count`.
  const T* Run(size_t* count) const {
    const uint64_t tail = tail_.load(std::memory_order_relaxed);
    const size_t start = static_cast<size_t>(tail % capacity_);
    *count = std::min(readable(), capacity_ - start);
    return &values_[start * kWidth];
  }
  // Consumer: hands `count` items (at most readable()) back to the producer.
  void Pop(size_t count) {
    tail_.store(tail_.load(std::memory_order_relaxed) + count, std::memory_order_release);
  }
  // Consumer: drops every item written so far.
  void PopAll() { tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release); }

  // Any thread: how many items the ring holds, near enough, as both sides may move on meanwhile.
  // The tail is read first so that the head read after it is never behind it; the count is capped
  // for the case that both moved on in between.
  size_t size() const {
    const uint64_t tail = tail_.load(std::memory_order_acquire);
    const uint64_t head = head_.load(std::memory_order_acquire);
    return std::min(static_cast<size_t>(head - tail), capacity_);
  }

 private:
  // On cache lines of their own: each side's stores would otherwise slow the other's loads.
  static constexpr size_t kCacheLine = 64;

  const size_t capacity_;
  std::vector<T> values_;  // capacity_ items of kWidth values
  alignas(kCacheLine) std::atomic<uint64_t> head_{0};
  alignas(kCacheLine) std::atomic<uint64_t> tail_{0};
};

}  // namespace axo
