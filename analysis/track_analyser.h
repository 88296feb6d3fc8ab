// The analysis of one track's audio as it streams past: beats and key of the mono mix, the first
// sound, and at the end one constant grid (or none) and one key (or none).
//
// Ours on top of libqm-dsp: the grid fitted to the tracker's beats, the choice between a tempo
// and its double or half, the decision that a track has no steady beat, and the key of the whole
// track from the keys of its blocks.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/beat_tracker.h"
#include "analysis/key_finder.h"
#include "analysis/track_analysis.h"

namespace axo::analysis {

class TrackAnalyser {
 public:
  static constexpr double kSampleRate = 44100.0;
  static_assert(kSampleRate == BeatTracker::kSampleRate && kSampleRate == KeyFinder::kSampleRate);

  TrackAnalyser() = default;
  TrackAnalyser(const TrackAnalyser&) = delete;
  TrackAnalyser& operator=(const TrackAnalyser&) = delete;

  // `count` interleaved stereo doubles at kSampleRate (an odd last one is ignored).
  void AddStereo(const double* samples, size_t count);
  TrackAnalysis Finish();

 private:
  void TrackLevel(const double* mono, size_t count);
  double FirstSoundSeconds() const;

  BeatTracker beats_;
  KeyFinder key_;
  std::vector<double> mono_;
  // The loudest sample of each step of the first minutes, to find where the sound starts.
  std::vector<float> step_peaks_;
  double step_peak_ = 0.0;
  size_t step_filled_ = 0;
  double peak_ = 0.0;
};

}  // namespace axo::analysis
