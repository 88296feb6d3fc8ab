#include "analysis/grid_fit.h"

#include <algorithm>
#include <cmath>

namespace axo::analysis {
namespace {

constexpr int kMinBeats = 8;
constexpr int kLocalSpan = 8;        // beats over which a local period is measured
constexpr double kTolerance = 0.06;  // of a period, for a beat to be on the grid
constexpr int kMaxAnchors = 256;     // beats tried as the grid's anchor
constexpr int kRefinements = 4;

double Median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The period most stretches of consecutive beats show: robust against a few beats out of place.
double LocalPeriod(const std::vector<double>& beats) {
  const size_t span = std::min<size_t>(kLocalSpan, beats.size() - 1);
  std::vector<double> periods;
  for (size_t i = 0; i + span < beats.size(); ++i)
    periods.push_back((beats[i + span] - beats[i]) / static_cast<double>(span));
  return Median(std::move(periods));
}

double GridOffset(double t, double anchor, double period) {
  return t - anchor - std::round((t - anchor) / period) * period;
}

int CountOnGrid(const std::vector<double>& beats, double anchor, double period) {
  int count = 0;
  for (double t : beats) count += std::abs(GridOffset(t, anchor, period)) < kTolerance * period;
  return count;
}

// The beat that the most others agree with, as the first anchor.
double BestAnchor(const std::vector<double>& beats, double period) {
  const size_t stride = std::max<size_t>(1, beats.size() / kMaxAnchors);
  double best = beats.front();
  int best_count = -1;
  for (size_t i = 0; i < beats.size(); i += stride) {
    const int count = CountOnGrid(beats, beats[i], period);
    if (count > best_count) best = beats[i], best_count = count;
  }
  return best;
}

// Least squares of t = anchor + n * period over the beats on the current grid.
bool Refine(const std::vector<double>& beats, GridFit& fit) {
  double sn = 0, st = 0, snn = 0, snt = 0;
  int count = 0;
  for (double t : beats) {
    if (std::abs(GridOffset(t, fit.anchor_seconds, fit.period_seconds)) >=
        kTolerance * fit.period_seconds)
      continue;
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

}  // namespace

std::optional<GridFit> FitConstantGrid(const std::vector<double>& beats) {
  if (beats.size() < kMinBeats) return std::nullopt;
  GridFit fit;
  fit.beats = static_cast<int>(beats.size());
  fit.period_seconds = LocalPeriod(beats);
  if (!(fit.period_seconds > 0) || !std::isfinite(fit.period_seconds)) return std::nullopt;
  fit.anchor_seconds = BestAnchor(beats, fit.period_seconds);
  // Each pass lets beats further from the anchor join as the period gets closer.
  for (int pass = 0; pass < kRefinements; ++pass) {
    if (!Refine(beats, fit)) return std::nullopt;
  }
  MeasureFit(beats, fit);
  return fit;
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
