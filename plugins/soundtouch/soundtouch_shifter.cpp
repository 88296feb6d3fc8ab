#include "plugins/soundtouch/soundtouch_shifter.h"

#include <algorithm>
#include <cmath>

#include "plugins/common/catch_all.h"
#include "plugins/soundtouch/soundtouch_tuning.h"

namespace axo::soundtouch {
namespace {

constexpr int kChannels = 2;
constexpr double kMinRatio = 0.25;
constexpr double kMaxRatio = 4.0;
constexpr double kMaxSampleRate = 1e6;
// SoundTouch throws for a higher rate. The rate only sets its window lengths, so faster streams are
// processed with the windows of this rate.
constexpr unsigned kMaxSoundTouchRate = 192000;

// Ratios outside what the player offers, or not numbers at all, would make SoundTouch divide by
// zero or grow its buffers without bound.
double ClampRatio(double ratio) {
  if (!std::isfinite(ratio)) return 1.0;
  return std::clamp(ratio, kMinRatio, kMaxRatio);
}

}  // namespace

SoundTouchShifter::SoundTouchShifter() {
  st_.setChannels(kChannels);
  ApplyMusicTuning(st_);
}

// The host sets every parameter before every block; SoundTouch recomputes its windows on each
// call, so only a real change reaches it. SoundTouch allocates (and may throw) in most calls:
// what it throws stays here.
void SoundTouchShifter::SetSampleRate(double hz) {
  if (!(hz >= 1.0 && hz <= kMaxSampleRate) || hz == sample_rate_) return;
  CatchAll([&] {
    st_.setSampleRate(std::min(static_cast<unsigned>(std::lround(hz)), kMaxSoundTouchRate));
    sample_rate_ = hz;
  });
}

// AXO's stream is interleaved stereo, fixed at construction: honouring another count would make
// SoundTouch misread the room's layout.
void SoundTouchShifter::SetChannels(int channels) {}

void SoundTouchShifter::SetPitch(double ratio) {
  ratio = ClampRatio(ratio);
  if (ratio == pitch_) return;
  CatchAll([&] {
    st_.setPitch(ratio);
    pitch_ = ratio;
  });
}

void SoundTouchShifter::SetTempo(double ratio) {
  ratio = ClampRatio(ratio);
  if (ratio == tempo_) return;
  CatchAll([&] {
    st_.setTempo(ratio);
    tempo_ = ratio;
  });
}

void SoundTouchShifter::Clear() {
  CatchAll([&] { st_.clear(); });
}

double* SoundTouchShifter::BeginInput(int frames) {
  input_frames_ = 0;
  const size_t doubles = static_cast<size_t>(std::max(frames, 0)) * kChannels;
  return CatchAll(static_cast<double*>(nullptr), [&] {
    if (input_.size() < doubles) {
      input_.resize(doubles);
      input_floats_.resize(doubles);
    }
    input_frames_ = std::max(frames, 0);
    return input_.data();
  });
}

void SoundTouchShifter::EndInput(int frames) {
  // Never more than the room BeginInput gave, and nothing before a rate is known: SoundTouch
  // refuses input without one.
  const int n = std::clamp(frames, 0, input_frames_);
  input_frames_ = 0;
  if (n == 0 || sample_rate_ == 0.0) return;
  const size_t doubles = static_cast<size_t>(n) * kChannels;
  std::transform(input_.begin(), input_.begin() + doubles, input_floats_.begin(),
                 [](double v) { return static_cast<float>(v); });
  CatchAll([&] { st_.putSamples(input_floats_.data(), static_cast<unsigned>(n)); });
}

int SoundTouchShifter::ReceiveSamples(int max_frames, double* out) {
  if (out == nullptr) return 0;
  return CatchAll(0, [&] { return Receive(max_frames, out); });
}

int SoundTouchShifter::Receive(int max_frames, double* out) {
  // Converted straight out of SoundTouch's output queue, then dropped from it: no float copy in
  // between, and nothing allocated however large the request.
  const unsigned wanted = static_cast<unsigned>(std::max(max_frames, 0));
  const unsigned n = std::min(st_.numSamples(), wanted);
  if (n == 0) return 0;
  std::copy_n(st_.ptrBegin(), static_cast<size_t>(n) * kChannels, out);
  st_.receiveSamples(n);
  return static_cast<int>(n);
}

}  // namespace axo::soundtouch
