// A look-ahead brickwall limiter on a stereo pair, for the end of the mix. Both channels get one
// gain, so the stereo image stays. No sample leaves above the ceiling; while no sample reaches
// above it the pair passes bit for bit, `latency_frames()` (5 ms) later.
//
// How: the input is cut into sub-blocks of S frames. Each sub-block's peak gives the gain it
// needs; the gain at each sub-block boundary is the lower of its two neighbours' needs, then a
// smooth release (a falling need takes hold at once, a rising one comes back exponentially), then
// the lowest of the last M boundaries, then the mean of the last M of those. That mean never
// exceeds the need of the boundary M - 1 back and falls to it in a straight line over M
// boundaries, so delaying the audio by (M + 1) S frames and interpolating the gain linearly
// between boundaries brings every sample under the ceiling, with an attack as long as the
// look-ahead. A final clamp at the ceiling catches what rounding leaves.
//
// Switching it on lets it fill its delay line first, then fades from the undelayed mix to the
// limited one over the look-ahead; switching off fades back. While off it costs nothing.
//
// Mixing thread only; allocates only in its constructor.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace axo {

class LookaheadLimiter {
 public:
  static constexpr double kLookaheadSeconds = 0.005;
  static constexpr double kReleaseSeconds = 0.1;  // the time constant of the gain's return

  // `on`: limiting (and delaying) from the first sample, with no fade.
  LookaheadLimiter(double sample_rate, double ceiling_db, bool on);

  // Limits the pair at data[0], data[1] of `frames` frames `stride` doubles apart, in place.
  // With `on` false, and once faded out, the samples are not touched. NaN and infinite input
  // samples count as silence while it is on.
  void Process(double* data, size_t frames, size_t stride, bool on);

  // The delay the limiter puts on the pair while on, in frames.
  size_t latency_frames() const { return delay_frames_; }
  // The ceiling as a linear amplitude.
  double ceiling() const { return ceiling_; }
  // The lowest gain the last Process applied (1 for none, and while off).
  double last_lowest_gain() const { return lowest_gain_; }

 private:
  static constexpr size_t kAttackBoundaries = 7;  // M

  // The gain applied to the sub-block about to leave runs from `from` to `to` across it.
  struct GainPath {
    double from = 1.0;
    double to = 1.0;
  };

  void Reset();
  // `count` frames within one sub-block, in place. kSteady: on and fully faded in.
  template <bool kSteady>
  void ProcessRun(double* data, size_t count, size_t stride, bool on);
  // The sub-block whose last frame just came in: its need, and the next boundary's gain.
  void CloseSubBlock();
  // The weight of the limited signal for the next frame of a fade.
  double NextWetWeight(bool on);

  const double ceiling_;
  const size_t sub_frames_;    // S
  const size_t delay_frames_;  // (M + 1) S
  const double release_keep_;  // how much of the gain's shortfall a boundary keeps
  std::vector<double> delay_;  // delay_frames_ stereo frames

  bool running_;
  double wet_;               // 0 undelayed, 1 limited; in between while fading
  size_t priming_left_ = 0;  // frames still to fill the delay line before fading in
  size_t position_ = 0;      // frames since Reset, modulo delay_frames_
  double sub_peak_ = 0.0;
  double last_need_ = 1.0;
  double released_ = 1.0;
  std::array<double, kAttackBoundaries> needs_{};
  std::array<double, kAttackBoundaries> lowest_{};
  size_t boundary_ = 0;  // index into needs_ and lowest_
  GainPath gain_;
  double lowest_gain_ = 1.0;
};

}  // namespace axo
