// True peak on a thread of its own: a second libebur128 state with only the peak flags, fed copies
// of the blocks the loudness state gets, through a ring of a few blocks. Its 4× oversampling
// costs more than the rest of the measuring, so it runs beside it rather than after it.
#pragma once

#include <cstddef>
#include <thread>

#include "engine/block_ring.h"
#include "engine/core_budget.h"

namespace axo {

class TruePeakMeter {
 public:
  static constexpr int kBlocks = 8;
  static constexpr size_t kBlockDoubles = 4096;

  // Starts the measuring thread on `helper` (granted). Check ok() before use.
  TruePeakMeter(double sample_rate, CoreLease helper);
  TruePeakMeter(const TruePeakMeter&) = delete;
  TruePeakMeter& operator=(const TruePeakMeter&) = delete;
  ~TruePeakMeter();

  bool ok() const { return state_ != nullptr; }
  // Queues a copy of `frames` stereo frames (waits while the ring is full).
  void Add(const double* samples, size_t frames);
  // Waits for every queued block; false when libebur128 reported an error. `peak` is the larger
  // of itself and the loudest block's true peak over both channels.
  bool Finish(double* peak);

 private:
  void Measure();

  void* state_ = nullptr;  // the libebur128 state, kept out of this header
  BlockRing ring_;
  CoreLease helper_;
  double peak_;
  bool failed_ = false;  // measuring thread only until it ends
  std::thread thread_;
};

}  // namespace axo
