#include "analysis/grid_fit.h"

#include <algorithm>
#include <cmath>

namespace axo::analysis {
namespace {

constexpr int kMinBeats = 8;
constexpr int kLocalSpan = 8;        // beats over which a local period is measured
constexpr double kTolerance = 0.06;  // of a period, for a beat to be on the grid
constexpr int kAnchors = 8;          // beats tried as the grid's anchor
// The first fit takes the beats within this many periods of the anchor, each further one four
// times as many, as the period gets closer: a fit over all beats at once would let a slightly
// wrong period put beats a thousand periods away back on the grid, one period off.
constexpr double kFirstReach = 32.0;
constexpr double kReachGrowth = 4.0;

double Median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The period most stretches of consecutive beats show, each counted in whole periods of the
// median beat interval: robust against a few beats out of place, missing or extra.
double LocalPeriod(const std::vector<double>& beats) {
  std::vector<double> intervals;
  for (size_t i = 0; i + 1 < beats.size(); ++i) intervals.push_back(beats[i + 1] - beats[i]);
  const double rough = Median(intervals);
  if (!(rough > 0)) return 0.0;
  const size_t span = std::min<size_t>(kLocalSpan, beats.size() - 1);
  std::vector<double> periods;
  for (size_t i = 0; i + span < beats.size(); ++i) {
    const double length = beats[i + span] - beats[i];
    const double periods_in_span = std::round(length / rough);
    if (periods_in_span >= 1) periods.push_back(length / periods_in_span);
  }
  return periods.empty() ? rough : Median(std::move(periods));
}

double GridOffset(double t, double anchor, double period) {
  return t - anchor - std::round((t - anchor) / period) * period;
}

bool OnGrid(double t, double anchor, double period, double reach) {
  return std::abs(t - anchor) <= reach * period &&
         std::abs(GridOffset(t, anchor, period)) < kTolerance * period;
}

// Beats spread over the list, to start fits from: where the tracker lost the phase for a while,
// a fit from there finds fewer beats on its grid than one from elsewhere.
std::vector<double> Anchors(const std::vector<double>& beats) {
  std::vector<double> anchors;
  for (int i = 0; i < kAnchors; ++i)
    anchors.push_back(beats[(2 * i + 1) * beats.size() / (2 * kAnchors)]);
  return anchors;
}

// Least squares of t = anchor + n * period over the beats on the current grid within `reach`
// periods of the anchor.
bool Refine(const std::vector<double>& beats, double reach, GridFit& fit) {
  double sn = 0, st = 0, snn = 0, snt = 0;
  int count = 0;
  for (double t : beats) {
    if (!OnGrid(t, fit.anchor_seconds, fit.period_seconds, reach)) continue;
    const double n = std::round((t - fit.anchor_seconds) / fit.period_seconds);
    sn += n, st += t, snn += n * n, snt += n * t;
    ++count;
  }
  const double denominator = count * snn - sn * sn;
  if (count < kMinBeats / 2 || !(denominator > 0)) return false;
  const double period = (count * snt - sn * st) / denominator;
  if (!(period > 0)) return false;
  fit.anchor_seconds = (st - period * sn) / count;
  fit.period_seconds = period;
  return true;
}

void MeasureFit(const std::vector<double>& beats, GridFit& fit) {
  double squares = 0;
  fit.on_grid = 0;
  for (double t : beats) {
    const double offset = GridOffset(t, fit.anchor_seconds, fit.period_seconds);
    if (std::abs(offset) >= kTolerance * fit.period_seconds) continue;
    squares += offset * offset;
    ++fit.on_grid;
  }
  fit.rms_error_seconds = fit.on_grid > 0 ? std::sqrt(squares / fit.on_grid) : 0.0;
}

// The fit that starts from `anchor` and the local period.
std::optional<GridFit> FitFrom(const std::vector<double>& beats, double anchor, double period) {
  GridFit fit;
  fit.beats = static_cast<int>(beats.size());
  fit.period_seconds = period;
  fit.anchor_seconds = anchor;
  const double span_periods = (beats.back() - beats.front()) / period;
  // Each pass lets beats further from the anchor join as the period gets closer; the last two
  // reach every beat.
  double reach = kFirstReach;
  for (int whole = 0; whole < 2; reach *= kReachGrowth) {
    if (!Refine(beats, reach, fit)) return std::nullopt;
    if (reach > span_periods) ++whole;
  }
  MeasureFit(beats, fit);
  return fit;
}

}  // namespace

std::optional<GridFit> FitConstantGrid(const std::vector<double>& beats) {
  if (beats.size() < kMinBeats) return std::nullopt;
  const double period = LocalPeriod(beats);
  if (!(period > 0) || !std::isfinite(period)) return std::nullopt;
  std::optional<GridFit> best;
  for (double anchor : Anchors(beats)) {
    const std::optional<GridFit> fit = FitFrom(beats, anchor, period);
    if (fit && (!best || fit->on_grid > best->on_grid)) best = fit;
  }
  return best;
}

BeatGrid GridFromFit(const GridFit& fit, double first_sound_seconds) {
  const double period = fit.period_seconds;
  const double earliest = first_sound_seconds - 0.25 * period;
  const double lines = std::ceil((earliest - fit.anchor_seconds) / period);
  BeatGrid grid;
  grid.bpm = 60.0 / period;
  grid.first_beat_seconds = fit.anchor_seconds + lines * period;
  return grid;
}

}  // namespace axo::analysis
