#include "engine/gain_ramp.h"

#include <cmath>

namespace axo {

size_t GainRamp::FramesAt(double sample_rate) {
  const double frames = std::round(sample_rate * kSeconds);
  return frames >= 1.0 ? static_cast<size_t>(frames) : 1;
}

void GainRamp::SetTarget(double target, size_t frames, bool continuous) {
  if (continuous && target == target_) return;
  target_ = target;
  if (!continuous || frames == 0 || target == gain_) {
    gain_ = target;
    frames_left_ = 0;
    return;
  }
  start_ = gain_;
  step_ = (target - gain_) / static_cast<double>(frames);
  frames_done_ = 0;
  frames_left_ = frames;
}

void GainRamp::AddScaled(const double* in, size_t frames, double* out, size_t out_stride) {
  const size_t ramped = Ramp(frames, [&](size_t f, double gain) {
    out[f * out_stride] += gain * in[2 * f];
    out[f * out_stride + 1] += gain * in[2 * f + 1];
  });
  const double gain = gain_;
  if (out_stride == 2) {
    // Contiguous: one loop the compiler vectorises.
    for (size_t i = 2 * ramped; i < 2 * frames; ++i) out[i] += gain * in[i];
    return;
  }
  for (size_t f = ramped; f < frames; ++f) {
    out[f * out_stride] += gain * in[2 * f];
    out[f * out_stride + 1] += gain * in[2 * f + 1];
  }
}

void GainRamp::Scale(double* data, size_t frames, size_t stride) {
  const size_t ramped = Ramp(frames, [&](size_t f, double gain) {
    data[f * stride] *= gain;
    data[f * stride + 1] *= gain;
  });
  const double gain = gain_;
  if (gain == 1.0) return;
  for (size_t f = ramped; f < frames; ++f) {
    data[f * stride] *= gain;
    data[f * stride + 1] *= gain;
  }
}

}  // namespace axo
