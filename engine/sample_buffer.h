// A grow-only byte buffer: growing keeps the contents, nothing ever shrinks it, so a slot reuses
// its memory from file to file. It is written front to back; a helper may fault its fresh pages
// in ahead of the writer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core_budget.h"
#include "engine/page_faulter.h"

namespace axo {

class SampleBuffer {
 public:
  SampleBuffer() = default;
  SampleBuffer(const SampleBuffer&) = delete;
  SampleBuffer& operator=(const SampleBuffer&) = delete;
  ~SampleBuffer();

  // Makes the capacity at least `bytes`; false (and the buffer unchanged) when memory is short.
  // Stops the faulting first, as the memory may move.
  bool Grow(uint64_t bytes);

  // Faults the pages of the first `bytes` (at most the capacity) in on `helper`, ahead of the
  // writer, leaving out those written before. False, and the lease given back, when there is
  // too little to be worth a thread or no helper.
  bool FaultInAhead(uint64_t bytes, CoreLease helper);
  // The writer has written everything before `offset`.
  void Wrote(uint64_t offset);
  void StopFaulting() { faulter_.Stop(); }

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  uint64_t capacity() const { return capacity_; }

 private:
  void AdviseLargePages();

  uint8_t* data_ = nullptr;
  uint64_t capacity_ = 0;
  uint64_t written_ = 0;  // the most ever written: those pages are there
  PageFaulter faulter_;
};

}  // namespace axo
