// A constant beat grid: the tempo and the time of the first beat of a track's file.
#pragma once

#include <cstdint>

namespace axo {

struct BeatGrid {
  double bpm = 0.0;
  double first_beat_seconds = 0.0;  // may lie a few milliseconds before the start of the file

  double period_seconds() const { return 60.0 / bpm; }
  // The time of beat `n`, counting from the first beat (n may be negative).
  double BeatSeconds(int64_t n) const { return first_beat_seconds + n * period_seconds(); }
};

}  // namespace axo
