// A stereo level meter as a DJ's meter measures: the peak is the largest |sample| of the period
// between two readings, the RMS is taken over the last 300 ms, in 30 slots of 10 ms. The mixing
// thread adds each pass's sums; one reader (the windows' refresh) takes the reading. Neither side
// waits, allocates or frees: the two meet only in lock-free atomics.
#pragma once

#include <atomic>
#include <cstddef>

#include "engine/level_reading.h"

namespace axo {

// The peak and sum of squares per channel of a run of frames.
struct LevelSums {
  double peak[2] = {0.0, 0.0};
  double squares[2] = {0.0, 0.0};

  void Add(double left, double right) {
    const double l = left < 0 ? -left : left;
    const double r = right < 0 ? -right : right;
    peak[0] = l > peak[0] ? l : peak[0];
    peak[1] = r > peak[1] ? r : peak[1];
    squares[0] += left * left;
    squares[1] += right * right;
  }
  // The pair at data[0], data[1] of `frames` frames `stride` doubles apart.
  void AddFrames(const double* data, size_t frames, size_t stride);
  // `frames` interleaved stereo frames.
  void AddStereo(const double* data, size_t frames);
  // The sums of the same samples multiplied by `gain`.
  LevelSums Scaled(double gain) const;
};

class LevelMeter {
 public:
  static constexpr size_t kSlots = 30;
  static constexpr double kSlotSeconds = 0.01;

  explicit LevelMeter(double sample_rate);
  LevelMeter(const LevelMeter&) = delete;
  LevelMeter& operator=(const LevelMeter&) = delete;

  // Mixing thread: the next `frames` frames measured `sums`. Within a pass the squares are taken
  // as spread evenly, so a pass longer than a slot fills every slot it covers.
  void Add(const LevelSums& sums, size_t frames);

  // The reader: the peaks since the last Take, and the RMS of the last 30 closed slots (silence
  // for slots not yet measured).
  LevelReading Take();

 private:
  void CloseSlot();

  const size_t slot_frames_;
  // Mixing thread.
  size_t filled_ = 0;  // frames in the open slot
  double open_[2] = {0.0, 0.0};
  double window_[kSlots][2] = {};
  size_t next_ = 0;
  // Shared.
  std::atomic<double> peak_[2] = {0.0, 0.0};
  std::atomic<double> rms_[2] = {0.0, 0.0};
};

}  // namespace axo
