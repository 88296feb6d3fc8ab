// Beats of a mono signal at 44.1 kHz: the complex spectral difference onset function of libqm-dsp,
// then its TempoTrackV2 beat tracker. The onset function streams, on the signal at half the rate
// (22.05 kHz is plenty to hear onsets by, and costs half); the tracker runs on stretches of ten
// minutes, so a file of any length is tracked in bounded memory.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class DetectionFunction;

namespace axo::analysis {

// How strong the onsets are at points between the tracked beats, each against the mean of its
// onset function: at the beats (0), a quarter of the way to the next (1), half way (2) and three
// quarters of the way (3). Both for the whole band and for the bass alone (below about 260 Hz,
// where kick drums and bass notes start).
struct BeatStrengths {
  std::array<double, 4> full{};
  std::array<double, 4> bass{};
};

struct TrackedBeats {
  std::vector<double> seconds;
  BeatStrengths strengths;
};

class BeatTracker {
 public:
  static constexpr double kSampleRate = 44100.0;  // of the signal given
  static constexpr double kOnsetRate = kSampleRate / 2;
  static constexpr int kStep = 256;  // samples at kOnsetRate per onset-function value
  static constexpr int kFrame = 512;

  BeatTracker();
  ~BeatTracker();
  BeatTracker(const BeatTracker&) = delete;
  BeatTracker& operator=(const BeatTracker&) = delete;

  void Add(const double* mono, size_t count);
  // The beats of everything added; none for less than a few seconds or silence.
  TrackedBeats Finish();

 private:
  void AddFrame();
  void TrackStretch();
  // Adds the onset values between the beats of a stretch to the sums.
  void MeasureBetween(const std::vector<double>& beats);

  std::unique_ptr<DetectionFunction> onsets_;
  std::vector<double> frame_;
  size_t filled_ = 0;
  double half_ = 0.0;  // the first sample of a pair that an Add ended in
  bool has_half_ = false;
  std::vector<double> bass_magnitudes_;
  // The onset functions of the stretch not yet tracked.
  std::vector<double> full_;
  std::vector<double> bass_;
  size_t values_before_ = 0;  // values of earlier stretches
  TrackedBeats beats_;
  BeatStrengths sums_;
  double full_sum_ = 0.0;
  double bass_sum_ = 0.0;
  size_t measured_ = 0;  // points measured at each of the four positions
  size_t values_measured_ = 0;
};

}  // namespace axo::analysis
