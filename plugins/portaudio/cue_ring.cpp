#include "plugins/portaudio/cue_ring.h"

#include <algorithm>
#include <iterator>

namespace axo::portaudio {
namespace {

// The step never leaves 1 +- 0.5 %: far beyond any two crystals' disagreement, and a pitch change
// no ear notices.
constexpr double kMaxStepOffset = 0.005;
// A fill one whole target too high asks for this much faster reading: the fill then settles with
// a time constant of about two seconds...
constexpr double kProportional = 0.01;
// ...and every frame read with the fill off target adds to a lasting correction, so a steady drift
// ends with the fill on target instead of beside it. This weight damps the loop critically: the
// fill returns to target without swinging past it.
constexpr double kIntegralFrames = 36.0e6;
// The fill seen at a callback jumps by whole blocks as the two devices' callbacks slide past each
// other; the step follows it through a smoothing of about this many frames.
constexpr double kSmoothingFrames = 48000.0 * 0.5;

}  // namespace

CueRing::CueRing(size_t capacity_frames, size_t target_frames)
    : frames_(capacity_frames),
      target_(static_cast<double>(std::clamp<size_t>(target_frames, 1, frames_.capacity()))),
      smoothed_fill_(target_) {}

void CueRing::Write(const double* interleaved, size_t frames, int channels, int first) {
  const size_t taken = frames_.Push(frames, [interleaved, channels, first](double* to, size_t i) {
    to[0] = interleaved[i * channels + first];
    to[1] = interleaved[i * channels + first + 1];
  });
  if (taken < frames) overruns_.fetch_add(1, std::memory_order_relaxed);
}

size_t CueRing::fill() const { return frames_.size(); }

void CueRing::Steer(double frames) {
  const double error = (smoothed_fill_ - target_) / target_;
  integral_ =
      std::clamp(integral_ + error * frames / kIntegralFrames, -kMaxStepOffset, kMaxStepOffset);
  step_ = 1.0 + std::clamp(kProportional * error + integral_, -kMaxStepOffset, kMaxStepOffset);
}

// Catmull-Rom between history frames 1 and 2 of one channel.
double CueRing::Sample(const double* h, double t) const {
  const double a = h[0], b = h[2], c = h[4], d = h[6];
  return b +
         0.5 * t * (c - a + t * (2.0 * a - 5.0 * b + 4.0 * c - d + t * (3.0 * (b - c) + d - a)));
}

void CueRing::Read(double* stereo, size_t frames) {
  const size_t readable = frames_.readable();
  size_t taken = 0;
  const double available = static_cast<double>(readable);
  if (!playing_) {
    if (available < target_) {
      std::fill_n(stereo, 2 * frames, 0.0);
      return;
    }
    playing_ = true;
    phase_ = 0.0;
    std::fill(std::begin(history_), std::end(history_), 0.0);
    smoothed_fill_ = available;
  }
  const double weight =
      static_cast<double>(frames) / (static_cast<double>(frames) + kSmoothingFrames);
  smoothed_fill_ += weight * (available - smoothed_fill_);
  Steer(static_cast<double>(frames));

  size_t i = 0;
  for (; i < frames; ++i) {
    stereo[2 * i] = Sample(history_, phase_);
    stereo[2 * i + 1] = Sample(history_ + 1, phase_);
    phase_ += step_;
    bool dry = false;
    while (phase_ >= 1.0) {
      if (taken == readable) {
        dry = true;
        break;
      }
      std::copy(history_ + 2, history_ + 8, history_);
      const double* frame = frames_.Item(taken++);
      history_[6] = frame[0];
      history_[7] = frame[1];
      phase_ -= 1.0;
    }
    if (dry) {
      ++i;
      break;
    }
  }
  if (i < frames || phase_ >= 1.0) {
    underruns_.fetch_add(1, std::memory_order_relaxed);
    playing_ = false;
    std::fill(stereo + 2 * i, stereo + 2 * frames, 0.0);
  }
  frames_.Pop(taken);
}

}  // namespace axo::portaudio
