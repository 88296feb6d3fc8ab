// A gain that moves to a new value in equal steps per frame over a fixed few milliseconds instead
// of jumping: a step in the gain of a tone is a step in its waveform, heard as a click. The ramp
// spans mix calls when they are shorter, so it sounds the same whatever the output's block size
// (and in axo-tool session as in the player). Every gain the mix applies goes through one; it is
// the mixing thread's own and never allocates.
#pragma once

#include <cstddef>

namespace axo {

class GainRamp {
 public:
  // How long a ramp takes: about one block of the audio output.
  static constexpr double kSeconds = 0.005;
  // kSeconds in frames at `sample_rate`, at least one.
  static size_t FramesAt(double sample_rate);

  explicit GainRamp(double initial = 1.0) : gain_(initial), target_(initial) {}

  // Aims at `target`. A new target starts a ramp of `frames` frames from the gain reached so far,
  // reaching it on the last of them; the target under way lets its ramp go on. Without
  // `continuous` (nothing was heard just before, so there is no waveform to keep whole) the gain
  // is `target` at once.
  void SetTarget(double target, size_t frames, bool continuous);

  // Adds `frames` stereo frames of `in`, each scaled by the ramp's gain for it, to the first two
  // channels of `out`, whose frames lie `out_stride` doubles apart (2 or 4).
  void AddScaled(const double* in, size_t frames, double* out, size_t out_stride);
  // Scales the pair at data[0], data[1] of `frames` frames `stride` doubles apart in place; at a
  // steady gain of 1 the samples stay as they are, bit for bit.
  void Scale(double* data, size_t frames, size_t stride);

  // The gain of the last frame added.
  double gain() const { return gain_; }

 private:
  // The ramp's part of the next `frames` frames: `apply`(frame, gain) for each frame it still
  // covers, then the ramp moves on. Returns how many frames that was.
  template <typename Apply>
  size_t Ramp(size_t frames, Apply apply) {
    const size_t ramped = frames < frames_left_ ? frames : frames_left_;
    // Each frame's gain from the ramp's start, not from the frame before: the same gains however
    // the calls split the ramp, and no chain of additions to wait on.
    for (size_t f = 0; f < ramped; ++f)
      apply(f, start_ + step_ * static_cast<double>(frames_done_ + f + 1));
    if (ramped > 0) {
      frames_done_ += ramped;
      frames_left_ -= ramped;
      gain_ = frames_left_ == 0 ? target_ : start_ + step_ * static_cast<double>(frames_done_);
    }
    return ramped;
  }

  double gain_;
  double target_;
  double start_ = 0.0;  // of the ramp under way
  double step_ = 0.0;
  size_t frames_done_ = 0;
  size_t frames_left_ = 0;  // until the target
};

}  // namespace axo
