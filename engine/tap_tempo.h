// Tap tempo: a grid from a key tapped in time with the music. The taps are times of the track
// (where it is heard at each tap, in seconds), so the grid fits the file at any tempo.
#pragma once

#include <array>

#include "engine/loop_math.h"

namespace axo {

class TapTempo {
 public:
  static constexpr int kMinTaps = 4;
  static constexpr int kMaxTaps = 8;            // the grid comes from the last ones
  static constexpr double kResetSeconds = 2.0;  // a longer pause starts counting again

  // A tap heard at `seconds` of the track. A tap more than kResetSeconds after the last one, or
  // not after it at all (a seek back), starts counting again.
  void Tap(double seconds);
  // The grid of the taps: the mean beat of the last kMaxTaps and the first beat that fits them
  // best; invalid until kMinTaps taps have come.
  BeatGrid Grid() const;
  void Reset() { count_ = 0; }

 private:
  std::array<double, kMaxTaps> taps_{};  // a ring: the oldest at next_ once full
  int count_ = 0;
  int next_ = 0;
};

}  // namespace axo
