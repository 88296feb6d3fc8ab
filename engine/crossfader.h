// The crossfader's curves: how loud a deck assigned to side A or B plays for a fader position
// from -1 (all A) to 1 (all B). A deck on neither side is not faded.
#pragma once

namespace axo {

enum class CrossfaderSide { kNone, kA, kB };

enum class CrossfaderCurve {
  // sin/cos: the two sides' powers add up to one everywhere, so a blend of two tracks keeps its
  // loudness; each side is at -3 dB in the middle.
  kConstantPower,
  // Both sides at full level except near the far end, where a side drops out within a twentieth
  // of the travel: for cutting and scratching.
  kCut,
};

inline constexpr double kCrossfaderMin = -1.0;
inline constexpr double kCrossfaderMax = 1.0;

// The gain of a deck on `side` at `position` (clamped to -1..1; NaN counts as the middle).
// Exactly 1 and 0 at the ends.
double CrossfaderGain(CrossfaderCurve curve, CrossfaderSide side, double position);

}  // namespace axo
