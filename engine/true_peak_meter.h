// True peak on a thread of its own: a second libebur128 state with only the peak flags, fed copies
// of the blocks the loudness state gets (both channels, or one of them). Its 4× oversampling
// costs more than the rest of the measuring, so it runs beside it rather than after it; the
// channels are measured apart from each other, so two of these, one per channel, find what one
// finds for both.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/block_worker.h"
#include "engine/core_budget.h"

namespace axo {

class TruePeakMeter {
 public:
  // Measures `channels` (1 or 2) channels of the stereo blocks from `first_channel` on, on a
  // thread that runs on `helper` (granted). Check ok() before use.
  TruePeakMeter(double sample_rate, int first_channel, int channels, CoreLease helper);
  TruePeakMeter(const TruePeakMeter&) = delete;
  TruePeakMeter& operator=(const TruePeakMeter&) = delete;
  ~TruePeakMeter();

  bool ok() const { return state_ != nullptr; }
  // Queues a copy of this meter's channels of `frames` stereo frames (waits while the ring is
  // full).
  void Add(const double* samples, size_t frames) { worker_->Add(samples, frames); }
  // Waits for every queued block; false when libebur128 reported an error. `peak` is the larger
  // of itself and the loudest block's true peak over this meter's channels.
  bool Finish(double* peak);

 private:
  void Measure(const double* samples, size_t frames);

  const int channels_;
  void* state_ = nullptr;  // the libebur128 state, kept out of this header
  double peak_;
  bool failed_ = false;  // measuring thread only until Finish
  std::unique_ptr<BlockWorker> worker_;
};

}  // namespace axo
