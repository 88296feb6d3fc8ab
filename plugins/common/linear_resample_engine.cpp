// Linear interpolation: output frame k sits at input position k x in/out, moved on by the
// low-pass stage's delay so that the output stays aligned with the input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "plugins/common/resample_engine.h"

namespace axo {

namespace {

constexpr int kMaxChannels = 8;

// Second-order Butterworth low-pass, one state per channel.
class LowPass {
 public:
  // Delay at low frequencies, in frames of the rate the filter runs at.
  static double DelayFrames(double cutoff_ratio) {
    return std::numbers::sqrt2 / (2.0 * std::numbers::pi * cutoff_ratio);
  }

  LowPass(double cutoff_ratio, int channels) : channels_(channels) {
    const double w = 2.0 * std::numbers::pi * cutoff_ratio;
    const double alpha = std::sin(w) / std::numbers::sqrt2;  // Q = 1/sqrt(2)
    const double cos_w = std::cos(w);
    const double a0 = 1.0 + alpha;
    b0_ = (1.0 - cos_w) / 2.0 / a0;
    b1_ = (1.0 - cos_w) / a0;
    b2_ = b0_;
    a1_ = -2.0 * cos_w / a0;
    a2_ = (1.0 - alpha) / a0;
  }

  void Run(double* frames, int frame_count) {
    for (int f = 0; f < frame_count; ++f) {
      for (int c = 0; c < channels_; ++c) {
        double& x = frames[f * channels_ + c];
        State& s = state_[c];
        const double y = b0_ * x + b1_ * s.x1 + b2_ * s.x2 - a1_ * s.y1 - a2_ * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        x = y;
      }
    }
  }

 private:
  struct State {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  int channels_;
  double b0_, b1_, b2_, a1_, a2_;
  State state_[kMaxChannels];
};

class LinearEngine final : public ResampleEngine {
 public:
  LinearEngine(double in_rate, double out_rate, int channels)
      : channels_(channels),
        step_(in_rate / out_rate),
        filter_input_(out_rate < in_rate),
        cutoff_ratio_(0.45 * std::min(in_rate, out_rate) / (filter_input_ ? in_rate : out_rate)),
        filter_(cutoff_ratio_, channels),
        lead_(LowPass::DelayFrames(cutoff_ratio_) * (filter_input_ ? 1.0 : step_)) {}

  void Push(const double* frames, int frame_count) override {
    const size_t start = history_.size();
    history_.insert(history_.end(), frames, frames + static_cast<size_t>(frame_count) * channels_);
    if (filter_input_) filter_.Run(history_.data() + start, frame_count);
    pushed_ += frame_count;
  }

  int Pull(double* out, int max_out) override { return Interpolate(out, max_out, false); }
  int Drain(double* out, int max_out) override { return Interpolate(out, max_out, true); }

 private:
  // Writes frames while both neighbours are known; at the end the last frame stands in for the
  // missing right neighbour.
  int Interpolate(double* out, int max_out, bool draining) {
    const int64_t held = static_cast<int64_t>(history_.size()) / channels_;
    int produced = 0;
    while (produced < max_out) {
      const double t = static_cast<double>(next_out_) * step_ + lead_;
      const int64_t left = static_cast<int64_t>(std::floor(t));
      if (draining ? left >= pushed_ : left + 1 >= pushed_) break;
      const int64_t right = std::min(left + 1, pushed_ - 1);
      const double frac = t - static_cast<double>(left);
      const double* a = &history_[static_cast<size_t>((left - base_) * channels_)];
      const double* b = &history_[static_cast<size_t>((right - base_) * channels_)];
      for (int c = 0; c < channels_; ++c)
        out[produced * channels_ + c] = a[c] + (b[c] - a[c]) * frac;
      ++produced;
      ++next_out_;
    }
    if (!filter_input_) filter_.Run(out, produced);
    // Drop the frames no later output needs.
    const int64_t keep_from =
        static_cast<int64_t>(std::floor(static_cast<double>(next_out_) * step_ + lead_));
    const int64_t drop = std::clamp<int64_t>(keep_from - base_, 0, held);
    history_.erase(history_.begin(),
                   history_.begin() + static_cast<std::ptrdiff_t>(drop * channels_));
    base_ += drop;
    return produced;
  }

  int channels_;
  double step_;
  bool filter_input_;
  double cutoff_ratio_;
  LowPass filter_;
  double lead_;  // input frames the reading position runs ahead to make up for the filter's delay
  std::vector<double> history_;  // frames from index base_ on
  int64_t base_ = 0;
  int64_t pushed_ = 0;
  int64_t next_out_ = 0;
};

}  // namespace

std::unique_ptr<ResampleEngine> MakeLinearEngine(double in_rate, double out_rate, int channels) {
  if (!(in_rate > 0) || !(out_rate > 0) || channels < 1 || channels > kMaxChannels) return nullptr;
  return std::make_unique<LinearEngine>(in_rate, out_rate, channels);
}

}  // namespace axo
