// True peak beside the rest of the measuring: libebur128 states with only the peak flags, fed
// copies of the blocks the loudness state gets. Its 4× oversampling costs several times the rest
// of the measuring, so it is split in time: the states on the helper threads take turns at runs of
// blocks, and when every one of them lags behind, a state on the loading thread measures the run
// instead of waiting. The interpolator only remembers the last few input frames, so a
// state that first gets the kLeadInFrames before its run measures the run as one state fed
// everything would; the peak of each call (lead-ins left out) gives the same maximum.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core_budget.h"

namespace axo {

class TruePeakMeter {
 public:
  // Frames a state measures before the next one takes over (at the next block's start): half a
  // helper's ring of the load's blocks, what wakes it. And the frames before a run that it gets
  // first: far more than the interpolator remembers at any rate.
  static constexpr size_t kRunFrames = 32768;
  static constexpr size_t kLeadInFrames = 128;

  // Measures blocks of `channels` interleaved channels with one state per helper (at least one,
  // all granted) and one on the calling thread. Check ok() before use.
  TruePeakMeter(double sample_rate, int channels, std::vector<CoreLease> helpers);
  TruePeakMeter(const TruePeakMeter&) = delete;
  TruePeakMeter& operator=(const TruePeakMeter&) = delete;
  ~TruePeakMeter();

  bool ok() const { return own_ != nullptr; }
  // Queues a copy of `frames` frames, or measures them when the run is the calling thread's
  // (waits while the helper whose run it is has no room).
  void Add(const double* samples, size_t frames);
  // Waits for every queued block; false when libebur128 reported an error. `peak` is the larger
  // of itself and the loudest call's true peak over every channel.
  bool Finish(double* peak);

 private:
  class Part;
  // The state for the next run: the next helper's that does not lag, or the calling thread's
  // while every helper does.
  Part* NextRun();
  // Keeps the last kLeadInFrames frames added, for the next run's lead-in.
  void Remember(const double* samples, size_t frames);

  const int channels_;
  std::vector<std::unique_ptr<Part>> helpers_;
  std::unique_ptr<Part> own_;  // measures on the calling thread
  Part* current_ = nullptr;    // measuring the current run
  size_t next_helper_ = 0;
  size_t run_frames_ = 0;        // frames of the current run so far
  std::vector<double> lead_in_;  // kLeadInFrames frames once filled, oldest first
};

}  // namespace axo
