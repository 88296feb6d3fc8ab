#include "engine/level_meter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace axo {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// `value` when it is the larger; `other` when not, and when `value` is NaN.
double Larger(double value, double other) { return value > other ? value : other; }

// Raises `shared` to `value` unless it is already as high; a reader's Take may reset it meanwhile.
void RaiseTo(std::atomic<double>& shared, double value) {
  double seen = shared.load(std::memory_order_relaxed);
  while (value > seen && !shared.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
  }
}

}  // namespace

void LevelSums::AddFrames(const double* data, size_t frames, size_t stride) {
  for (size_t f = 0; f < frames; ++f) Add(data[stride * f], data[stride * f + 1]);
}

void LevelSums::AddStereo(const double* data, size_t frames) {
  // Two frames at a time into two sets of sums held in registers: the sets do not wait on each
  // other, so the processor overlaps them.
  double peak_a[2] = {peak[0], peak[1]};
  double peak_b[2] = {0.0, 0.0};
  double squares_a[2] = {squares[0], squares[1]};
  double squares_b[2] = {0.0, 0.0};
  size_t f = 0;
  for (; f + 2 <= frames; f += 2) {
    for (int c = 0; c < 2; ++c) {
      const double a = data[2 * f + c];
      const double b = data[2 * f + 2 + c];
      peak_a[c] = Larger(std::fabs(a), peak_a[c]);
      peak_b[c] = Larger(std::fabs(b), peak_b[c]);
      squares_a[c] += a * a;
      squares_b[c] += b * b;
    }
  }
  for (; f < frames; ++f) {
    for (int c = 0; c < 2; ++c) {
      const double a = data[2 * f + c];
      peak_a[c] = Larger(std::fabs(a), peak_a[c]);
      squares_a[c] += a * a;
    }
  }
  for (int c = 0; c < 2; ++c) {
    peak[c] = Larger(peak_b[c], peak_a[c]);
    squares[c] = squares_a[c] + squares_b[c];
  }
}

LevelSums LevelSums::Scaled(double gain) const {
  const double magnitude = std::fabs(gain);
  LevelSums scaled;
  for (int c = 0; c < 2; ++c) {
    scaled.peak[c] = peak[c] * magnitude;
    scaled.squares[c] = squares[c] * gain * gain;
  }
  return scaled;
}

LevelMeter::LevelMeter(double sample_rate)
    : slot_frames_(
          std::max<size_t>(1, static_cast<size_t>(std::lround(sample_rate * kSlotSeconds)))) {}

void LevelMeter::Add(const LevelSums& sums, size_t frames) {
  double squares[2];
  for (int c = 0; c < 2; ++c) {
    // NaN passes every comparison by; a broken sample shows as a full-scale reading instead.
    const bool broken = !(sums.squares[c] <= std::numeric_limits<double>::max());
    squares[c] = broken ? kInfinity : sums.squares[c];
    RaiseTo(peak_[c], broken ? kInfinity : sums.peak[c]);
  }
  for (size_t left = frames; left > 0;) {
    const size_t take = std::min(left, slot_frames_ - filled_);
    const double share = static_cast<double>(take) / static_cast<double>(frames);
    for (int c = 0; c < 2; ++c) open_[c] += squares[c] * share;
    filled_ += take;
    left -= take;
    if (filled_ == slot_frames_) CloseSlot();
  }
}

void LevelMeter::CloseSlot() {
  for (int c = 0; c < 2; ++c) {
    window_[next_][c] = open_[c];
    open_[c] = 0.0;
  }
  next_ = (next_ + 1) % kSlots;
  filled_ = 0;
  // Summed afresh each time: a running sum would keep an infinity, and rounding, for ever.
  const double window_frames = static_cast<double>(kSlots * slot_frames_);
  for (int c = 0; c < 2; ++c) {
    double sum = 0.0;
    for (const auto& slot : window_) sum += slot[c];
    rms_[c].store(std::sqrt(sum / window_frames), std::memory_order_relaxed);
  }
}

LevelReading LevelMeter::Take() {
  LevelReading reading;
  for (int c = 0; c < 2; ++c) {
    reading.peak[c] = peak_[c].exchange(0.0, std::memory_order_relaxed);
    reading.rms[c] = rms_[c].load(std::memory_order_relaxed);
  }
  return reading;
}

}  // namespace axo
