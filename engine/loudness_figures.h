// The loudness figures of one slot's file, as the track panel shows them.
#pragma once

#include <cmath>
#include <limits>

namespace axo {

struct LoudnessFigures {
  static constexpr double kNone = -std::numeric_limits<double>::infinity();

  bool normalize = false;  // false when switched off or when measuring this file failed
  bool downward_only = true;
  double reference_lufs = -23.0;
  int mode_flags = 5;
  double momentary_max = kNone;   // LUFS
  double shortterm_max = kNone;   // LUFS
  double integrated = kNone;      // LUFS
  double loudness_range = kNone;  // LU
  double sample_peak = kNone;     // linear, 1.0 is full scale
  double true_peak = kNone;       // linear
  double gain_db = kNone;
};

// Whether the measured gain is applied to the samples: it must be finite (a silent file, or one
// shorter than the measuring window, has none), and with downward-only normalization below 0 dB.
inline bool GainApplies(const LoudnessFigures& figures) {
  return std::isfinite(figures.gain_db) && (!figures.downward_only || figures.gain_db < 0.0);
}

// True when every bit of the libebur128 mode constant `measurement` is set in `mode_flags`.
inline bool ModeIncludes(int mode_flags, int measurement) {
  return (mode_flags & measurement) == measurement;
}

}  // namespace axo
