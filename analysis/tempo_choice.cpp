#include "analysis/tempo_choice.h"

#include <algorithm>
#include <cmath>

namespace axo::analysis {
namespace {

constexpr double kMinOnGridShare = 0.55;
constexpr double kMinBeatStrength = 2.5;  // onsets at the beats against their mean
// How much the bass's onsets count beside the whole band's.
constexpr double kBassWeight = 0.5;
// Tempi DJs play cluster around 125 BPM: the double tempo is taken only when the onsets favour it
// more than this prior (a log-normal of 0.4 octaves) disfavours it.
constexpr double kUsualBpm = 125.0;
constexpr double kUsualOctaves = 0.4;
// The strengths are against the mean, so the mean onset is 1 + kBassWeight: points weaker than
// twice that count as that much, so that empty sixteenths do not make any beat look clear.
constexpr double kFloor = 2 * (1.0 + kBassWeight);

double Combined(const BeatStrengths& s, int quarter) {
  return s.full[quarter] + kBassWeight * s.bass[quarter];
}

double Floored(double strength) { return std::max(kFloor, strength); }

// The stronger of two sets of points against the weaker, floored.
double Contrast(double a, double b, double a_floored, double b_floored) {
  return a >= b ? a / b_floored : b / a_floored;
}

double Prior(double bpm) {
  const double octaves = std::log2(bpm / kUsualBpm);
  return std::exp(-octaves * octaves / (2 * kUsualOctaves * kUsualOctaves));
}

}  // namespace

bool HasSteadyBeat(const GridFit& fit, const BeatStrengths& strengths) {
  return fit.on_grid_share() >= kMinOnGridShare && strengths.full[0] >= kMinBeatStrength;
}

GridFit ChooseTempoAndPhase(const GridFit& fit, const BeatStrengths& strengths) {
  const double bpm = 60.0 / fit.period_seconds;
  const double at_beats = Combined(strengths, 0), halfway = Combined(strengths, 2);
  const double quarters = Combined(strengths, 1) + Combined(strengths, 3);
  // How clearly each tempo's beats stand out from the points half a beat away, whichever of the
  // two the tracker followed.
  const double contrast = Contrast(at_beats, halfway, Floored(at_beats), Floored(halfway));
  const double double_contrast =
      Contrast(at_beats + halfway, quarters, Floored(at_beats) + Floored(halfway),
               Floored(Combined(strengths, 1)) + Floored(Combined(strengths, 3)));
  GridFit chosen = fit;
  if (Prior(2 * bpm) * double_contrast > Prior(bpm) * contrast) {
    chosen.period_seconds = fit.period_seconds / 2;
    // The lines of the double tempo fall on the old beats and half way between them.
    if (quarters > at_beats + halfway) chosen.anchor_seconds += chosen.period_seconds / 2;
  } else if (halfway > at_beats) {
    chosen.anchor_seconds += fit.period_seconds / 2;
  }
  return chosen;
}

}  // namespace axo::analysis
