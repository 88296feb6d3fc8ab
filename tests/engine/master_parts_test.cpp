// The master section's maths on their own: the crossfader's curves, the gain ramp, and the level
// meter's peak and 300 ms RMS.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/crossfader.h"
#include "engine/gain_ramp.h"
#include "engine/level_meter.h"

namespace axo::test {
namespace {

using Side = CrossfaderSide;
using Curve = CrossfaderCurve;

TEST(Crossfader, TheCurvesGiveExactEndsAndTheirShapeBetween) {
  struct Case {
    Curve curve;
    Side side;
    double position;
    double gain;
  };
  const double half_power = std::sqrt(0.5);  // -3.01 dB
  const Case cases[] = {
      {Curve::kConstantPower, Side::kA, -1.0, 1.0},
      {Curve::kConstantPower, Side::kB, -1.0, 0.0},
      {Curve::kConstantPower, Side::kA, 1.0, 0.0},
      {Curve::kConstantPower, Side::kB, 1.0, 1.0},
      {Curve::kConstantPower, Side::kA, 0.0, half_power},
      {Curve::kConstantPower, Side::kB, 0.0, half_power},
      {Curve::kConstantPower, Side::kA, -7.0, 1.0},
      {Curve::kConstantPower, Side::kB, 3.0, 1.0},
      {Curve::kConstantPower, Side::kA, std::nan(""), half_power},
      {Curve::kConstantPower, Side::kNone, 1.0, 1.0},
      {Curve::kCut, Side::kNone, -1.0, 1.0},
      {Curve::kCut, Side::kA, 0.0, 1.0},
      {Curve::kCut, Side::kB, 0.0, 1.0},
      {Curve::kCut, Side::kA, 0.9, 1.0},
      {Curve::kCut, Side::kA, 0.95, 0.5},
      {Curve::kCut, Side::kA, 1.0, 0.0},
      {Curve::kCut, Side::kB, -1.0, 0.0},
      {Curve::kCut, Side::kB, -0.9, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CrossfaderGain(c.curve, c.side, c.position), c.gain, 1e-12)
        << static_cast<int>(c.curve) << " " << static_cast<int>(c.side) << " " << c.position;
  }
  for (double end : {-1.0, 1.0}) {
    for (Side side : {Side::kA, Side::kB}) {
      const double gain = CrossfaderGain(Curve::kConstantPower, side, end);
      EXPECT_TRUE(gain == 0.0 || gain == 1.0) << gain;
    }
  }
}

TEST(Crossfader, ConstantPowerKeepsThePowerAndEachSideOnlyFallsTowardsTheOther) {
  double last_a = 2.0;
  for (int step = -100; step <= 100; ++step) {
    const double position = step / 100.0;
    const double a = CrossfaderGain(Curve::kConstantPower, Side::kA, position);
    const double b = CrossfaderGain(Curve::kConstantPower, Side::kB, position);
    EXPECT_NEAR(a * a + b * b, 1.0, 1e-12) << position;
    EXPECT_NEAR(b, CrossfaderGain(Curve::kConstantPower, Side::kA, -position), 1e-15);
    EXPECT_LT(a, last_a) << position;
    last_a = a;
  }
}

// The master gain scales the mix in place: frame by frame as the ramp adds a deck, across calls,
// and at a steady 1 not at all.
TEST(GainRamp, ScalingInPlaceStepsAsAddingDoesAndLeavesASteadyOneAlone) {
  GainRamp scaling(1.0);
  GainRamp adding(1.0);
  scaling.SetTarget(0.5, 4, true);
  adding.SetTarget(0.5, 4, true);
  std::vector<double> scaled(12, 1.0);
  scaling.Scale(scaled.data(), 2, 2);  // a ramp split across two calls
  scaling.Scale(scaled.data() + 4, 4, 2);
  const std::vector<double> ones(12, 1.0);
  std::vector<double> added(12, 0.0);
  adding.AddScaled(ones.data(), 6, added.data(), 2);
  EXPECT_EQ(scaled, added);
  const double expected[] = {0.875, 0.75, 0.625, 0.5, 0.5, 0.5};
  for (size_t f = 0; f < 6; ++f) EXPECT_DOUBLE_EQ(scaled[2 * f + 1], expected[f]) << f;
  EXPECT_EQ(scaling.gain(), 0.5);

  GainRamp unity(1.0);
  unity.SetTarget(1.0, 4, true);
  const std::vector<double> odd = {0.1, std::nan(""), -0.3, 7.0};
  std::vector<double> kept = odd;
  unity.Scale(kept.data(), 2, 2);
  EXPECT_EQ(kept[0], odd[0]);
  EXPECT_TRUE(std::isnan(kept[1]));
  EXPECT_EQ(kept[3], odd[3]);
}

constexpr double kRate = 48000.0;

// Feeds `signal` (interleaved stereo) to `meter` in calls of `call` frames.
void Feed(LevelMeter& meter, const std::vector<double>& signal, size_t call) {
  const size_t frames = signal.size() / 2;
  for (size_t done = 0; done < frames;) {
    const size_t count = std::min(call, frames - done);
    LevelSums sums;
    sums.AddStereo(signal.data() + 2 * done, count);
    meter.Add(sums, count);
    done += count;
  }
}

std::vector<double> Constant(size_t frames, double left, double right) {
  std::vector<double> signal(2 * frames);
  for (size_t f = 0; f < frames; ++f) {
    signal[2 * f] = left;
    signal[2 * f + 1] = right;
  }
  return signal;
}

TEST(LevelMeter, PeakIsTheLargestSampleSinceTheLastReading) {
  LevelMeter meter(kRate);
  std::vector<double> signal = Constant(1000, 0.1, -0.1);
  signal[2 * 500] = -0.9;
  signal[2 * 700 + 1] = 0.4;
  Feed(meter, signal, 256);
  LevelReading reading = meter.Take();
  EXPECT_EQ(reading.peak[0], 0.9);
  EXPECT_EQ(reading.peak[1], 0.4);
  Feed(meter, Constant(10, 0.05, 0.0), 10);
  reading = meter.Take();
  EXPECT_EQ(reading.peak[0], 0.05);
  EXPECT_EQ(reading.peak[1], 0.0);
}

TEST(LevelMeter, RmsCoversTheLast300MillisecondsWhateverTheCallSize) {
  const size_t ms = static_cast<size_t>(kRate) / 1000;
  std::vector<double> sine(2 * 500 * ms);
  for (size_t f = 0; f < sine.size() / 2; ++f) {
    sine[2 * f] = 0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(f) / kRate);
    sine[2 * f + 1] = 0.25;
  }
  for (size_t call : {1, 64, 441, 480, 4800, 48000}) {
    LevelMeter meter(kRate);
    Feed(meter, sine, call);
    LevelReading reading = meter.Take();
    // A call that ends inside a slot spreads its squares evenly: a hair off for a sine.
    EXPECT_NEAR(reading.rms[0], 0.5 / std::sqrt(2.0), 1e-4) << call;
    EXPECT_NEAR(reading.rms[1], 0.25, 1e-9) << call;
    // 100 ms of silence: two thirds of the window still hold the sine.
    Feed(meter, Constant(100 * ms, 0.0, 0.0), call);
    reading = meter.Take();
    EXPECT_NEAR(reading.rms[1], 0.25 * std::sqrt(2.0 / 3.0), 1e-3) << call;
    Feed(meter, Constant(200 * ms, 0.0, 0.0), call);
    EXPECT_NEAR(meter.Take().rms[1], 0.0, 0.25 * 0.05) << call;
    Feed(meter, Constant(20 * ms, 0.0, 0.0), call);
    EXPECT_EQ(meter.Take().rms[1], 0.0) << call;
  }
}

TEST(LevelMeter, ABrokenSampleReadsFullUntilItLeavesTheWindow) {
  LevelMeter meter(kRate);
  std::vector<double> signal = Constant(480, 0.1, 0.1);
  signal[2 * 100] = std::numeric_limits<double>::quiet_NaN();
  signal[2 * 200 + 1] = std::numeric_limits<double>::infinity();
  Feed(meter, signal, 480);
  Feed(meter, Constant(480, 0.1, 0.1), 480);
  LevelReading reading = meter.Take();
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(reading.peak[c], std::numeric_limits<double>::infinity()) << c;
    EXPECT_EQ(reading.rms[c], std::numeric_limits<double>::infinity()) << c;
  }
  Feed(meter, Constant(static_cast<size_t>(0.31 * kRate), 0.1, 0.1), 480);
  reading = meter.Take();
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(reading.peak[c], 0.1) << c;
    EXPECT_NEAR(reading.rms[c], 0.1, 1e-12) << c;
  }
}

}  // namespace
}  // namespace axo::test
