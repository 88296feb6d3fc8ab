// The look-ahead limiter on a table of signals, fed in uneven callback sizes as an output would:
// nothing leaves above the ceiling, nothing leaves non-finite, and what stays under the ceiling
// passes bit for bit, one look-ahead later. Then the look-ahead itself, and switching on and off
// mid-stream without a click.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/lookahead_limiter.h"
#include "tests/fixtures/pink_noise.h"

namespace axo::test {
namespace {

constexpr double kRate = 48000.0;
constexpr double kCeilingDb = -0.3;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

using Signal = std::vector<double>;  // interleaved stereo

Signal Stereo(size_t frames, const std::function<double(size_t frame, int channel)>& sample) {
  Signal signal(2 * frames);
  for (size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < 2; ++c) signal[2 * f + c] = sample(f, c);
  }
  return signal;
}

double Sine(size_t frame, double hz, double amplitude) {
  return amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(frame) / kRate);
}

Signal PinkNoise(size_t frames, double peak, unsigned seed) {
  return fixtures::PinkNoise(frames, 2, peak, seed);
}

Signal Sum(const Signal& a, const Signal& b) {
  Signal sum(a.size());
  for (size_t i = 0; i < a.size(); ++i) sum[i] = a[i] + b[i];
  return sum;
}

// Through `limiter` in calls of uneven sizes, in place of a copy.
Signal Limited(LookaheadLimiter& limiter, Signal signal, bool on = true) {
  static constexpr size_t kCalls[] = {512, 1, 37, 240, 1000, 63};
  const size_t frames = signal.size() / 2;
  for (size_t done = 0, call = 0; done < frames; ++call) {
    const size_t count = std::min(kCalls[call % std::size(kCalls)], frames - done);
    limiter.Process(signal.data() + 2 * done, count, 2, on);
    done += count;
  }
  return signal;
}

struct Case {
  std::string name;
  Signal input;
  bool stays_under = false;  // no sample reaches above the ceiling: the output is the input
};

std::vector<Case> Cases() {
  const double ceiling = std::pow(10.0, kCeilingDb / 20.0);
  const size_t second = static_cast<size_t>(kRate);
  std::vector<Case> cases;
  cases.push_back({"silence", Signal(2 * second, 0.0), true});
  cases.push_back({"sine just under the ceiling",
                   Stereo(second, [&](size_t f, int) { return Sine(f, 997, ceiling); }), true});
  cases.push_back({"full-scale square", Stereo(second, [](size_t f, int c) {
                     return (f / 120) % 2 == 0 ? 1.0 : (c == 0 ? -1.0 : -0.5);
                   })});
  Signal spike = Stereo(second, [](size_t f, int) { return Sine(f, 440, 0.25); });
  spike[2 * 20000] = 8.0;
  cases.push_back({"single-sample spike", spike});
  Signal broken = Stereo(second, [](size_t f, int) { return Sine(f, 440, 0.5); });
  for (size_t f = 3000; f < 3010; ++f) broken[2 * f] = kNaN;
  broken[2 * 9000 + 1] = kInfinity;
  broken[2 * 9001] = -kInfinity;
  cases.push_back({"NaN and infinity from a broken track", broken});
  cases.push_back({"two -3 dBFS pink noises summed",
                   Sum(PinkNoise(2 * second, 0.708, 1), PinkNoise(2 * second, 0.708, 2))});
  return cases;
}

TEST(Limiter, NoSampleLeavesAboveTheCeilingOrNonFinite) {
  for (const Case& c : Cases()) {
    LookaheadLimiter limiter(kRate, kCeilingDb, true);
    const Signal out = Limited(limiter, c.input);
    double largest = 0.0;
    for (double s : out) {
      ASSERT_TRUE(std::isfinite(s)) << c.name;
      largest = std::max(largest, std::fabs(s));
    }
    EXPECT_LE(largest, limiter.ceiling()) << c.name;
  }
}

// A limiter that clipped would flatten the louder channel alone; this one turns both down alike,
// smoothly, so the clamp at the ceiling is never what keeps a sample under it.
TEST(Limiter, BothChannelsGetOneGainInsteadOfBeingClipped) {
  for (const Case& c : Cases()) {
    LookaheadLimiter limiter(kRate, kCeilingDb, true);
    const Signal out = Limited(limiter, c.input);
    const size_t delay = 2 * limiter.latency_frames();
    for (size_t i = delay; i + 1 < out.size(); i += 2) {
      const double left = c.input[i - delay];
      const double right = c.input[i - delay + 1];
      if (!(std::fabs(left) > 1e-3 && std::fabs(right) > 1e-3)) continue;
      if (!std::isfinite(left) || !std::isfinite(right)) continue;
      ASSERT_NEAR(out[i] / left, out[i + 1] / right, 1e-9) << c.name << " frame " << i / 2;
    }
  }
}

TEST(Limiter, WhatStaysUnderTheCeilingPassesBitForBitOneLookaheadLater) {
  for (const Case& c : Cases()) {
    if (!c.stays_under) continue;
    LookaheadLimiter limiter(kRate, kCeilingDb, true);
    const Signal out = Limited(limiter, c.input);
    const size_t delay = 2 * limiter.latency_frames();
    for (size_t i = 0; i < delay; ++i) ASSERT_EQ(out[i], 0.0) << c.name << " " << i;
    for (size_t i = delay; i < out.size(); ++i)
      ASSERT_EQ(out[i], c.input[i - delay]) << c.name << " " << i;
  }
}

// The gain goes down only once the spike is within the look-ahead, and comes back to exactly 1.
TEST(Limiter, ASpikeIsReducedOnlyWithinTheLookaheadAndTheGainReturnsToOne) {
  const size_t frames = 3 * static_cast<size_t>(kRate);
  const size_t spike_frame = 20000;
  Signal input = Stereo(frames, [](size_t f, int) { return Sine(f, 440, 0.25); });
  input[2 * spike_frame] = 8.0;
  LookaheadLimiter limiter(kRate, kCeilingDb, true);
  const Signal out = Limited(limiter, input);
  const size_t delay = limiter.latency_frames();
  size_t first_changed = frames;
  size_t last_changed = 0;
  for (size_t f = delay; f < frames; ++f) {
    for (int c = 0; c < 2; ++c) {
      if (out[2 * f + c] == input[2 * (f - delay) + c]) continue;
      first_changed = std::min(first_changed, f - delay);
      last_changed = f - delay;
    }
  }
  EXPECT_GE(first_changed + delay, spike_frame);
  EXPECT_LE(first_changed, spike_frame);
  EXPECT_NEAR(out[2 * (spike_frame + delay)], limiter.ceiling(), 1e-12);
  EXPECT_LT(last_changed, spike_frame + 2 * static_cast<size_t>(kRate));
}

TEST(Limiter, TheLookaheadIsFiveMillisecondsAtEveryRate) {
  for (double rate : {8000.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
    const LookaheadLimiter limiter(rate, kCeilingDb, true);
    EXPECT_NEAR(static_cast<double>(limiter.latency_frames()) / rate, 0.005, 0.0003) << rate;
  }
}

// Largest step from one output sample to the next on channel 0.
double LargestStep(const Signal& signal, size_t from_frame) {
  double largest = 0.0;
  for (size_t f = from_frame + 1; f < signal.size() / 2; ++f)
    largest = std::max(largest, std::fabs(signal[2 * f] - signal[2 * (f - 1)]));
  return largest;
}

TEST(Limiter, SwitchingOnAndOffFadesWithoutAClickAndEndsExact) {
  const size_t frames = static_cast<size_t>(kRate) / 2;
  // 150 Hz: the delayed signal is three quarters of a period behind, so the fades blend two
  // quite different signals.
  const Signal input = Stereo(frames, [](size_t f, int) { return Sine(f, 150, 0.5); });
  LookaheadLimiter limiter(kRate, kCeilingDb, false);
  const size_t delay = limiter.latency_frames();
  const size_t on_at = 4000;
  const size_t off_at = 12000;
  Signal out = input;
  limiter.Process(out.data(), on_at, 2, false);
  limiter.Process(out.data() + 2 * on_at, off_at - on_at, 2, true);
  limiter.Process(out.data() + 2 * off_at, frames - off_at, 2, false);
  for (size_t f = 0; f < on_at; ++f) ASSERT_EQ(out[2 * f], input[2 * f]) << f;
  // Limited (and delayed) once the delay line has filled and the fade in is over.
  for (size_t f = on_at + 2 * delay; f < off_at; ++f) ASSERT_EQ(out[2 * f], input[2 * (f - delay)]);
  // Back to the input as it is once faded out.
  for (size_t f = off_at + delay; f < frames; ++f) ASSERT_EQ(out[2 * f], input[2 * f]) << f;
  // A click would be a step near the amplitude; the fades add a share of 1/delay at most.
  EXPECT_LE(LargestStep(out, 0), 2.0 * LargestStep(input, 0));
}

}  // namespace
}  // namespace axo::test
