#include "engine/shifter_delay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace axo {
namespace {

// Not a multiple of any splice length, so the clicks meet the splices at every phase.
constexpr double kClickSpacingSeconds = 0.1037;
constexpr double kFromSeconds = 0.5;     // at the speed before
constexpr double kProbeSeconds = 6.0;    // then at the speed measured
constexpr double kSettleSeconds = 0.25;  // after the change, before the clicks count
constexpr int kBlockFrames = 2048;
constexpr double kOnsetLevel = 0.15;

// A click of the probe: a 3 kHz burst dying away within about a millisecond.
double ClickSample(int frame, double rate) {
  const double t = frame / rate;
  return 0.8 * std::sin(2 * M_PI * 3000 * t) * std::exp(-t / 0.001);
}

// `value` brought into [-period / 2, period / 2).
double Wrapped(double value, double period) {
  return value - period * std::floor(value / period + 0.5);
}

}  // namespace

ShifterDelay::ShifterDelay(std::function<PitchShifter*()> create, double rate)
    : create_(std::move(create)), rate_(rate) {}

double ShifterDelay::OffsetFrames(double from_speed, double speed) {
  for (const Entry& entry : measured_)
    if (entry.from_speed == from_speed && entry.speed == speed) return entry.offset;
  const double offset = Measure(from_speed, speed);
  measured_[next_] = {from_speed, speed, offset};
  next_ = (next_ + 1) % measured_.size();
  return offset;
}

double ShifterDelay::Measure(double from_speed, double speed) const {
  if (!create_ || !(rate_ > 0.0) || !(speed > 0.0) || !(from_speed > 0.0)) return 0.0;
  const std::unique_ptr<PitchShifter> shifter(create_());
  if (!shifter) return 0.0;
  shifter->SetSampleRate(rate_);
  shifter->SetChannels(2);
  shifter->SetPitch(1.0);
  const int spacing = static_cast<int>(kClickSpacingSeconds * rate_);
  int click_onset = 0;  // the click's own first loud sample
  while (click_onset < spacing && std::abs(ClickSample(click_onset, rate_)) <= kOnsetLevel)
    ++click_onset;
  const int from_frames = from_speed != speed ? static_cast<int>(kFromSeconds * rate_) : 0;
  const int total = from_frames + static_cast<int>(kProbeSeconds * rate_);
  const auto settled = static_cast<int64_t>(from_frames / from_speed + kSettleSeconds * rate_);
  // All the shifter has after each block, however slow the tempo.
  std::vector<double> out(2 * static_cast<size_t>(4 * kBlockFrames / std::min(speed, from_speed)));
  double advance = 0.0;  // the frames of the input the output received so far stands for
  double sum = 0.0;
  int onsets = 0;
  int64_t received = 0;
  int64_t last_loud = -spacing;
  for (int fed = 0; fed < total; fed += kBlockFrames) {
    const double now = fed < from_frames ? from_speed : speed;
    shifter->SetTempo(now);
    double* input = shifter->BeginInput(kBlockFrames);
    if (input == nullptr) return 0.0;
    for (int i = 0; i < kBlockFrames; ++i)
      input[2 * i] = input[2 * i + 1] = ClickSample((fed + i) % spacing, rate_);
    shifter->EndInput(kBlockFrames);
    const int got = shifter->ReceiveSamples(static_cast<int>(out.size() / 2), out.data());
    for (int i = 0; i < got; ++i, ++received) {
      if (std::abs(out[2 * static_cast<size_t>(i)]) <= kOnsetLevel) continue;
      // The first loud sample after a quiet half spacing: one click, however the splices cut it.
      if (received - last_loud > spacing / 2 && received >= settled) {
        sum += Wrapped(click_onset - (advance + i * now), spacing);
        ++onsets;
      }
      last_loud = received;
    }
    advance += std::max(got, 0) * now;
  }
  return onsets > 0 ? sum / onsets : 0.0;
}

}  // namespace axo
