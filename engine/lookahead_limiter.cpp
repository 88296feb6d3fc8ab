#include "engine/lookahead_limiter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace axo {
namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
// A releasing gain this close to 1 becomes 1, so that once the mix is back under the ceiling it
// passes bit for bit again (about 1 s after a 6 dB reduction); a step of 1e-5 is 100 dB down.
constexpr double kUnityDistance = 1e-5;

double Finite(double sample) { return std::fabs(sample) <= kLargest ? sample : 0.0; }

double Larger(double a, double b) { return a > b ? a : b; }

}  // namespace

LookaheadLimiter::LookaheadLimiter(double sample_rate, double ceiling_db, bool on)
    : ceiling_(std::pow(10.0, ceiling_db / 20.0)),
      sub_frames_(std::max<size_t>(
          1, static_cast<size_t>(std::lround(sample_rate * kLookaheadSeconds /
                                             static_cast<double>(kAttackBoundaries + 1))))),
      delay_frames_((kAttackBoundaries + 1) * sub_frames_),
      release_keep_(std::exp(-static_cast<double>(sub_frames_) / (kReleaseSeconds * sample_rate))),
      delay_(2 * delay_frames_),
      running_(on),
      wet_(on ? 1.0 : 0.0) {
  Reset();
}

void LookaheadLimiter::Reset() {
  std::fill(delay_.begin(), delay_.end(), 0.0);
  position_ = 0;
  sub_peak_ = 0.0;
  last_need_ = 1.0;
  released_ = 1.0;
  needs_.fill(1.0);
  lowest_.fill(1.0);
  boundary_ = 0;
  gain_ = GainPath{};
}

void LookaheadLimiter::Process(double* data, size_t frames, size_t stride, bool on) {
  lowest_gain_ = 1.0;
  if (!on && wet_ == 0.0) {
    running_ = false;
    priming_left_ = 0;
    return;
  }
  if (on && !running_) {
    Reset();
    running_ = true;
    priming_left_ = delay_frames_;
  }
  if (!on) priming_left_ = 0;
  while (frames > 0) {
    // Runs never cross a sub-block's end; since the delay line holds whole sub-blocks, nor its
    // wrap.
    const size_t count = std::min(frames, sub_frames_ - position_ % sub_frames_);
    if (on && wet_ == 1.0) {
      ProcessRun<true>(data, count, stride, on);
    } else {
      ProcessRun<false>(data, count, stride, on);
    }
    data += count * stride;
    frames -= count;
  }
}

template <bool kSteady>
void LookaheadLimiter::ProcessRun(double* data, size_t count, size_t stride, bool on) {
  double* delayed = delay_.data() + 2 * position_;
  const size_t phase = position_ % sub_frames_;
  const double slope = (gain_.to - gain_.from) / static_cast<double>(sub_frames_);
  const double from = gain_.from;
  const double ceiling = ceiling_;
  double peak = sub_peak_;
  for (size_t i = 0; i < count; ++i) {
    double* frame = data + stride * i;
    const double left = Finite(frame[0]);
    const double right = Finite(frame[1]);
    const double gain = from + slope * static_cast<double>(phase + i);
    const double limited_left = std::clamp(delayed[2 * i] * gain, -ceiling, ceiling);
    const double limited_right = std::clamp(delayed[2 * i + 1] * gain, -ceiling, ceiling);
    delayed[2 * i] = left;
    delayed[2 * i + 1] = right;
    peak = Larger(peak, Larger(std::fabs(left), std::fabs(right)));
    if constexpr (kSteady) {
      frame[0] = limited_left;
      frame[1] = limited_right;
    } else {
      const double wet = NextWetWeight(on);
      const double dry[2] = {frame[0], frame[1]};
      const double limited[2] = {limited_left, limited_right};
      for (int c = 0; c < 2; ++c) {
        if (wet == 0.0 && !on) continue;  // faded out: the undelayed mix as it is
        const double clean = Finite(dry[c]);
        const double mixed = wet == 1.0 ? limited[c] : clean + (limited[c] - clean) * wet;
        frame[c] = on ? std::clamp(mixed, -ceiling, ceiling) : mixed;
      }
    }
  }
  sub_peak_ = peak;
  position_ += count;
  if (position_ == delay_frames_) position_ = 0;
  if (position_ % sub_frames_ == 0) CloseSubBlock();
}

void LookaheadLimiter::CloseSubBlock() {
  const double need = sub_peak_ > ceiling_ ? ceiling_ / sub_peak_ : 1.0;
  sub_peak_ = 0.0;
  const double boundary_need = std::min(last_need_, need);
  last_need_ = need;
  double released = 1.0 - (1.0 - released_) * release_keep_;
  if (1.0 - released < kUnityDistance) released = 1.0;
  released_ = std::min(boundary_need, released);
  needs_[boundary_] = released_;
  lowest_[boundary_] = *std::min_element(needs_.begin(), needs_.end());
  boundary_ = (boundary_ + 1) % kAttackBoundaries;
  double sum = 0.0;
  for (double lowest : lowest_) sum += lowest;
  gain_.from = gain_.to;
  gain_.to = sum / static_cast<double>(kAttackBoundaries);
  lowest_gain_ = std::min(lowest_gain_, gain_.to);
}

double LookaheadLimiter::NextWetWeight(bool on) {
  if (priming_left_ > 0) {
    --priming_left_;
    return 0.0;
  }
  const double step = 1.0 / static_cast<double>(delay_frames_);
  wet_ = on ? std::min(1.0, wet_ + step) : std::max(0.0, wet_ - step);
  return wet_;
}

}  // namespace axo
