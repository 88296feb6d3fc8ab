#include "analysis/beat_tracker.h"

#include <qm-dsp/dsp/onsets/DetectionFunction.h>
#include <qm-dsp/dsp/tempotracking/TempoTrackV2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace axo::analysis {
namespace {

constexpr double kValuesPerSecond = BeatTracker::kOnsetRate / BeatTracker::kStep;
// Ten minutes of onset function: about 800 KB, and the tracker's own tables a few MB.
constexpr size_t kStretchValues = static_cast<size_t>(600 * kValuesPerSecond);
// Shorter stretches give the tracker too little to find a period in.
constexpr size_t kMinStretchValues = static_cast<size_t>(6 * kValuesPerSecond);
// The first values answer the frames before the signal began, not the signal.
constexpr size_t kSkippedValues = 2;
// Spectrum bins 1..6 of the 512-point frame at 22.05 kHz: 43 to 258 Hz.
constexpr int kBassBins = 6;

DFConfig OnsetConfig() {
  DFConfig config{};
  config.stepSize = BeatTracker::kStep;
  config.frameLength = BeatTracker::kFrame;
  config.DFType = DF_COMPLEXSD;
  config.dbRise = 3;
  config.adaptiveWhitening = false;
  config.whiteningRelaxCoeff = -1;
  config.whiteningFloor = -1;
  return config;
}

// The largest value within a frame of `at` (a fractional index): the tracker places beats to a
// frame, and an onset's peak may fall either side.
double PeakNear(const std::vector<double>& values, double at) {
  const auto centre = static_cast<ptrdiff_t>(std::lround(at));
  double peak = 0.0;
  for (ptrdiff_t i = centre - 1; i <= centre + 1; ++i) {
    if (i >= 0 && i < static_cast<ptrdiff_t>(values.size())) peak = std::max(peak, values[i]);
  }
  return peak;
}

}  // namespace

BeatTracker::BeatTracker()
    : onsets_(std::make_unique<DetectionFunction>(OnsetConfig())),
      frame_(kFrame, 0.0),
      bass_magnitudes_(kBassBins + 1, 0.0) {
  full_.reserve(kStretchValues);
  bass_.reserve(kStretchValues);
}

BeatTracker::~BeatTracker() = default;

void BeatTracker::Add(const double* mono, size_t count) {
  // Each pair of samples becomes their mean: a zero at the new Nyquist frequency is all the
  // onset function needs.
  if (has_half_ && count > 0) {
    frame_[filled_++] = 0.5 * (half_ + *mono++);
    --count;
    has_half_ = false;
  }
  while (count > 1 || filled_ == static_cast<size_t>(kFrame)) {
    const size_t take = std::min(count / 2, static_cast<size_t>(kFrame) - filled_);
    for (size_t i = 0; i < take; ++i) frame_[filled_ + i] = 0.5 * (mono[2 * i] + mono[2 * i + 1]);
    filled_ += take, mono += 2 * take, count -= 2 * take;
    if (filled_ < static_cast<size_t>(kFrame)) break;
    AddFrame();
    // The next frame starts one step later.
    std::memmove(frame_.data(), frame_.data() + kStep, (kFrame - kStep) * sizeof(double));
    filled_ = kFrame - kStep;
    if (full_.size() == kStretchValues) TrackStretch();
  }
  if (count == 1) {
    half_ = *mono;
    has_half_ = true;
  }
}

void BeatTracker::AddFrame() {
  full_.push_back(onsets_->processTimeDomain(frame_.data()));
  // The bass's rise in magnitude, from the spectrum the onset function has just computed.
  const double* magnitudes = onsets_->getSpectrumMagnitude();
  double rise = 0.0;
  for (int bin = 1; bin <= kBassBins; ++bin) {
    rise += std::max(0.0, magnitudes[bin] - bass_magnitudes_[bin]);
    bass_magnitudes_[bin] = magnitudes[bin];
  }
  bass_.push_back(rise);
}

void BeatTracker::TrackStretch() {
  const size_t skip = values_before_ == 0 ? std::min(kSkippedValues, full_.size()) : 0;
  full_.erase(full_.begin(), full_.begin() + static_cast<ptrdiff_t>(skip));
  bass_.erase(bass_.begin(), bass_.begin() + static_cast<ptrdiff_t>(skip));
  const size_t offset = values_before_ + skip;
  values_before_ = offset + full_.size();
  // Silence (or next to it) has no beats, and the tracker would divide by its zero sum.
  const double peak = full_.empty() ? 0.0 : *std::max_element(full_.begin(), full_.end());
  if (full_.size() >= kMinStretchValues && peak > 1e-9) {
    std::vector<double> periods(full_.size(), 0.0), tempi, beats;
    TempoTrackV2 tracker(static_cast<float>(kOnsetRate), kStep);
    tracker.calculateBeatPeriod(full_, periods, tempi);
    tracker.calculateBeats(full_, periods, beats);
    MeasureBetween(beats);
    for (double beat : beats)
      beats_.seconds.push_back((static_cast<double>(offset) + beat) / kValuesPerSecond);
  }
  full_.clear();
  bass_.clear();
}

void BeatTracker::MeasureBetween(const std::vector<double>& beats) {
  for (size_t i = 0; i < full_.size(); ++i) full_sum_ += full_[i], bass_sum_ += bass_[i];
  values_measured_ += full_.size();
  for (size_t i = 0; i + 1 < beats.size(); ++i) {
    for (int quarter = 0; quarter < 4; ++quarter) {
      const double at = beats[i] + (beats[i + 1] - beats[i]) * quarter / 4.0;
      sums_.full[quarter] += PeakNear(full_, at);
      sums_.bass[quarter] += PeakNear(bass_, at);
    }
    ++measured_;
  }
}

TrackedBeats BeatTracker::Finish() {
  TrackStretch();
  if (measured_ > 0 && full_sum_ > 0 && bass_sum_ > 0) {
    const double full_mean = full_sum_ / values_measured_, bass_mean = bass_sum_ / values_measured_;
    for (int quarter = 0; quarter < 4; ++quarter) {
      beats_.strengths.full[quarter] = sums_.full[quarter] / measured_ / full_mean;
      beats_.strengths.bass[quarter] = sums_.bass[quarter] / measured_ / bass_mean;
    }
  }
  return std::move(beats_);
}

}  // namespace axo::analysis
