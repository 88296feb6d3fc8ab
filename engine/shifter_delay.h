// Where the audio a pitch shifter hands out lies in what it was given. A time-stretcher's output
// moves through its input at the tempo, but it starts a little into that input and picks each
// splice near where the tempo puts it: from a clear start at tempo t, output frame n plays about
// input frame n * t + offset, a few milliseconds either way, and a change of tempo moves that
// offset by an amount that depends on both tempi. Beat-matching needs it: it is measured once per
// pair of tempi on a shifter of its own, with a click train whose clicks are found again in the
// output.
//
// Threads: used with render_lock held only (commands and the render pass).
#pragma once

#include <array>
#include <functional>

#include "plugin_host/plugin_api.h"

namespace axo {

class ShifterDelay {
 public:
  // `create` makes a shifter like the Tracks' (null: none, and no offset).
  ShifterDelay(std::function<PitchShifter*()> create, double rate);

  // The offset in input frames (negative: the output lags) of a stream that began at
  // `from_speed` and plays at `speed` since its last change (the same speed: it has not
  // changed); 0 without a shifter, or when the clicks do not come through. Measured at the first
  // call for each pair.
  double OffsetFrames(double from_speed, double speed);

 private:
  double Measure(double from_speed, double speed) const;

  struct Entry {
    double from_speed = 0.0;  // 0 for an unused entry
    double speed = 0.0;
    double offset = 0.0;
  };
  const std::function<PitchShifter*()> create_;
  const double rate_;
  std::array<Entry, 16> measured_{};  // the oldest is replaced when all are used
  size_t next_ = 0;
};

}  // namespace axo
