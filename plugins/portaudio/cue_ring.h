// Carries the headphone pair from the main device's callback to the headphone device's callback.
// The two devices run on their own crystals, so the reader resamples by a step a little off 1 that
// keeps the ring's fill level near its target: the drift is absorbed smoothly instead of by
// dropping or repeating blocks. One writer thread and one reader thread; neither locks, waits or
// allocates.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/spsc_ring.h"

namespace axo::portaudio {

class CueRing {
 public:
  // Room for `capacity_frames` stereo frames; the reader holds the fill near `target_frames`.
  CueRing(size_t capacity_frames, size_t target_frames);

  // Writer: stereo frames taken from channels `first` and `first + 1` of `frames` interleaved
  // frames of `channels` each. What does not fit is dropped and counted.
  void Write(const double* interleaved, size_t frames, int channels, int first);

  // Reader: `frames` interleaved stereo frames. Silence until the ring first reaches its target,
  // and again after it ran dry (counted as an underrun) until it has refilled.
  void Read(double* stereo, size_t frames);

  // Any thread.
  uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
  uint64_t overruns() const { return overruns_.load(std::memory_order_relaxed); }
  // Reader thread: the resampling step in use (input frames per output frame) and the smoothed
  // fill level the step is steered by.
  double step() const { return step_; }
  double smoothed_fill() const { return smoothed_fill_; }
  size_t fill() const;

 private:
  void Steer(double fill);
  double Sample(const double* history, double t) const;

  SpscRing<double, 2> frames_;
  const double target_;
  std::atomic<uint64_t> underruns_{0};
  std::atomic<uint64_t> overruns_{0};

  // Reader thread only.
  bool playing_ = false;
  double phase_ = 0.0;      // position between history frames 1 and 2, 0 to below 1
  double history_[8] = {};  // four stereo frames around the output position
  double step_ = 1.0;
  double smoothed_fill_ = 0.0;
  double integral_ = 0.0;
};

}  // namespace axo::portaudio
