// The mixing callback's side of a recording: a ring of 24-bit stereo frames, allocated once, that
// the callback fills and one reader thread drains. The writer never waits: a frame that finds no
// room is dropped and counted.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/spsc_ring.h"

namespace axo {

class MixRing {
 public:
  explicit MixRing(size_t capacity_frames);
  MixRing(const MixRing&) = delete;
  MixRing& operator=(const MixRing&) = delete;

  // The callback: channels 1 and 2 of `frames` interleaved frames of `channels`, as 24-bit
  // integers. Does nothing unless armed. Never blocks, allocates or makes a system call.
  void Write(const double* mix, size_t frames, int channels);

  // The reader: the oldest unread samples (interleaved L, R) in one piece, up to the wrap.
  // `count` frames of it are then released by Consume.
  const int32_t* Peek(size_t* frames) const { return frames_.Run(frames); }
  void Consume(size_t frames) { frames_.Pop(frames); }

  // Arm drops whatever an earlier recording left and counts afresh; Disarm stops taking frames.
  // A Write that began just before Disarm may still land, to be dropped by the next Arm. Both are
  // the reader's calls.
  void Arm();
  void Disarm() { armed_.store(false, std::memory_order_release); }

  int64_t written_frames() const { return written_.load(std::memory_order_relaxed); }
  int64_t dropped_frames() const { return dropped_.load(std::memory_order_relaxed); }
  // Callbacks that had to drop frames.
  int64_t overruns() const { return overruns_.load(std::memory_order_relaxed); }
  size_t capacity_frames() const { return frames_.capacity(); }
  size_t free_frames() const { return frames_.capacity() - frames_.size(); }

  static int32_t To24Bit(double sample);

 private:
  SpscRing<int32_t, 2> frames_;  // the callback writes, the reader reads
  std::atomic<bool> armed_{false};
  std::atomic<int64_t> written_{0};
  std::atomic<int64_t> dropped_{0};
  std::atomic<int64_t> overruns_{0};
};

}  // namespace axo
