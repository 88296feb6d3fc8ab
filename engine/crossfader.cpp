#include "engine/crossfader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace axo {
namespace {

// Of the travel from -1 to 1 (length 2): the stretch at the far end where a cut side drops out.
constexpr double kCutWidth = 0.1;

// How far the fader is from the side's far end: 0 there, 2 at the side's own end.
double DistanceFromFarEnd(CrossfaderSide side, double position) {
  return side == CrossfaderSide::kA ? 1.0 - position : 1.0 + position;
}

}  // namespace

double CrossfaderGain(CrossfaderCurve curve, CrossfaderSide side, double position) {
  if (side == CrossfaderSide::kNone) return 1.0;
  if (std::isnan(position)) position = 0.0;
  position = std::clamp(position, kCrossfaderMin, kCrossfaderMax);
  const double distance = DistanceFromFarEnd(side, position);
  if (curve == CrossfaderCurve::kCut) return std::min(1.0, distance / kCutWidth);
  // sin(0) and sin(pi/2) are exact, so the ends give exactly 0 and 1.
  return std::sin(distance * std::numbers::pi / 4.0);
}

}  // namespace axo
