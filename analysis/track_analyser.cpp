#include "analysis/track_analyser.h"

#include <algorithm>
#include <cmath>

#include "analysis/grid_fit.h"
#include "analysis/tempo_choice.h"

namespace axo::analysis {
namespace {

constexpr int kStep = 512;  // samples per level step
// The sound starts where it first comes within 40 dB of the file's peak; it is looked for in
// the first ten minutes.
constexpr double kFirstSoundRatio = 0.01;
constexpr size_t kLevelSteps = static_cast<size_t>(600 * TrackAnalyser::kSampleRate / kStep);

}  // namespace

void TrackAnalyser::AddStereo(const double* samples, size_t count) {
  const size_t frames = count / 2;
  mono_.resize(frames);
  for (size_t i = 0; i < frames; ++i) mono_[i] = 0.5 * (samples[2 * i] + samples[2 * i + 1]);
  TrackLevel(mono_.data(), frames);
  beats_.Add(mono_.data(), frames);
  key_.Add(mono_.data(), frames);
}

void TrackAnalyser::TrackLevel(const double* mono, size_t count) {
  while (count > 0) {
    const size_t take = std::min(count, static_cast<size_t>(kStep) - step_filled_);
    double peak = step_peak_;
    for (size_t i = 0; i < take; ++i) peak = std::max(peak, std::abs(mono[i]));
    step_peak_ = peak;
    step_filled_ += take, mono += take, count -= take;
    if (step_filled_ < static_cast<size_t>(kStep)) break;
    peak_ = std::max(peak_, step_peak_);
    if (step_peaks_.size() < kLevelSteps) step_peaks_.push_back(static_cast<float>(step_peak_));
    step_peak_ = 0.0;
    step_filled_ = 0;
  }
}

double TrackAnalyser::FirstSoundSeconds() const {
  const double threshold = std::max(peak_, step_peak_) * kFirstSoundRatio;
  for (size_t i = 0; i < step_peaks_.size(); ++i) {
    if (step_peaks_[i] >= threshold) return static_cast<double>(i) * kStep / kSampleRate;
  }
  return 0.0;
}

TrackAnalysis TrackAnalyser::Finish() {
  TrackAnalysis result;
  result.key = key_.Finish();
  const TrackedBeats tracked = beats_.Finish();
  const std::optional<GridFit> fit = FitConstantGrid(tracked.seconds);
  if (fit && HasSteadyBeat(*fit, tracked.strengths))
    result.grid = GridFromFit(ChooseTempoAndPhase(*fit, tracked.strengths), FirstSoundSeconds());
  return result;
}

}  // namespace axo::analysis
