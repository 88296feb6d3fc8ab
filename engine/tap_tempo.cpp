#include "engine/tap_tempo.h"

#include <algorithm>
#include <cmath>

namespace axo {

void TapTempo::Tap(double seconds) {
  if (!std::isfinite(seconds)) return;
  if (count_ > 0) {
    const double last = taps_[(next_ + kMaxTaps - 1) % kMaxTaps];
    if (seconds <= last || seconds - last > kResetSeconds) count_ = 0;
  }
  if (count_ == 0) next_ = 0;
  taps_[next_] = seconds;
  next_ = (next_ + 1) % kMaxTaps;
  count_ = std::min(count_ + 1, kMaxTaps);
}

BeatGrid TapTempo::Grid() const {
  if (count_ < kMinTaps) return {};
  const int oldest = count_ < kMaxTaps ? 0 : next_;
  const auto tap = [&](int i) { return taps_[(oldest + i) % kMaxTaps]; };
  const double beat = (tap(count_ - 1) - tap(0)) / (count_ - 1);
  // The first beat that puts the grid nearest the taps: their mean less the mean of the beats.
  double mean = 0.0;
  for (int i = 0; i < count_; ++i) mean += tap(i) - i * beat;
  mean /= count_;
  return {60.0 / beat, mean - std::floor(mean / beat) * beat};
}

}  // namespace axo
