// The headphone ring between two devices whose clocks disagree, driven without devices: each
// side's callbacks arrive on its own simulated clock.
#include "plugins/portaudio/cue_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace axo::portaudio {
namespace {

constexpr double kRate = 48000.0;
constexpr size_t kBlock = 256;
constexpr double kToneHz = 1000.0;
constexpr double kAmplitude = 0.5;

struct DriftRun {
  double fill_min = 1e9;
  double fill_max = 0;
  double step_min = 2;
  double step_max = 0;
  uint64_t underruns_after_start = 0;
  uint64_t overruns = 0;
  double tone_hz_device = 0;     // counted in the headphone device's own samples
  double tone_hz_real_time = 0;  // counted against the simulation's clock
  double largest_jump = 0;       // between neighbouring output samples
};

// The main device writes four channels (the tone on 3-4) every block of its clock; the
// headphone device, `drift` faster, reads stereo blocks of its own.
DriftRun RunDrift(double drift, double seconds) {
  CueRing ring(16 * kBlock, 4 * kBlock);
  const double main_period = kBlock / kRate;
  const double phones_period = kBlock / (kRate * (1.0 + drift));
  std::vector<double> in(4 * kBlock);
  std::vector<double> out(2 * kBlock);
  uint64_t main_frames = 0;
  uint64_t main_blocks = 0, phones_blocks = 0;
  bool started = false;
  DriftRun run;
  double previous = 0;
  // Rising zero crossings, in headphone samples, once the loop has settled.
  const double settle = 60.0;
  double first_crossing = -1, last_crossing = -1;
  uint64_t crossings = 0;
  uint64_t phones_frames = 0;
  while (true) {
    const double main_time = main_blocks * main_period;
    const double phones_time = phones_blocks * phones_period;
    if (std::min(main_time, phones_time) >= seconds) break;
    if (main_time <= phones_time) {
      for (size_t i = 0; i < kBlock; ++i, ++main_frames) {
        const double v =
            kAmplitude * std::sin(2 * std::numbers::pi * kToneHz * main_frames / kRate);
        in[4 * i] = 0.9;  // the main pair must not reach the headphones
        in[4 * i + 1] = -0.9;
        in[4 * i + 2] = v;
        in[4 * i + 3] = -v;
      }
      ring.Write(in.data(), kBlock, 4, 2);
      ++main_blocks;
      continue;
    }
    const uint64_t underruns_before = ring.underruns();
    const double fill = static_cast<double>(ring.fill());
    ring.Read(out.data(), kBlock);
    ++phones_blocks;
    if (!started && out[2 * kBlock - 2] != 0.0) started = true;
    if (!started) {
      phones_frames += kBlock;
      continue;
    }
    run.underruns_after_start += ring.underruns() - underruns_before;
    if (phones_time >= settle) {
      run.fill_min = std::min(run.fill_min, fill);
      run.fill_max = std::max(run.fill_max, fill);
      run.step_min = std::min(run.step_min, ring.step());
      run.step_max = std::max(run.step_max, ring.step());
    }
    for (size_t i = 0; i < kBlock; ++i, ++phones_frames) {
      const double v = out[2 * i];
      EXPECT_DOUBLE_EQ(out[2 * i + 1], -v);
      if (phones_frames > 4) run.largest_jump = std::max(run.largest_jump, std::fabs(v - previous));
      if (phones_time >= settle && previous < 0 && v >= 0) {
        const double at = phones_frames - 1 + (-previous) / (v - previous);
        if (first_crossing < 0) first_crossing = at;
        last_crossing = at;
        ++crossings;
      }
      previous = v;
    }
  }
  run.overruns = ring.overruns();
  const double cycles = static_cast<double>(crossings - 1);
  const double span = last_crossing - first_crossing;
  run.tone_hz_device = cycles / span * kRate;
  run.tone_hz_real_time = cycles / span * kRate * (1.0 + drift);
  return run;
}

TEST(CueRingTest, TwoClocksFarApartForTenMinutesKeepTheToneWithoutDropouts) {
  for (double drift : {0.003, -0.003}) {
    SCOPED_TRACE(drift);
    const DriftRun run = RunDrift(drift, 600.0);
    std::printf(
        "drift %+.1f %%: fill %.0f..%.0f frames (target %zu), step %.5f..%.5f, "
        "underruns after start %llu, overruns %llu, tone %.3f Hz in device samples, "
        "%.4f Hz in real time, largest sample step %.4f\n",
        drift * 100, run.fill_min, run.fill_max, 4 * kBlock, run.step_min, run.step_max,
        static_cast<unsigned long long>(run.underruns_after_start),
        static_cast<unsigned long long>(run.overruns), run.tone_hz_device, run.tone_hz_real_time,
        run.largest_jump);
    EXPECT_EQ(run.underruns_after_start, 0u);
    EXPECT_EQ(run.overruns, 0u);
    // Settled: within one block of the target either way (callbacks sliding past each other).
    EXPECT_GT(run.fill_min, 3.0 * kBlock);
    EXPECT_LT(run.fill_max, 5.0 * kBlock);
    EXPECT_GE(run.step_min, 0.995);
    EXPECT_LE(run.step_max, 1.005);
    EXPECT_NEAR(run.tone_hz_device, kToneHz, kToneHz * 0.005);
    EXPECT_NEAR(run.tone_hz_real_time, kToneHz, kToneHz * 0.0005);
    // A dropped or repeated stretch would jump; the tone itself moves at most 2 pi f A / rate.
    EXPECT_LT(run.largest_jump, 1.02 * 2 * std::numbers::pi * kToneHz * kAmplitude / kRate);
  }
}

TEST(CueRingTest, RunningDryIsCountedAndPlayResumesOnceRefilled) {
  CueRing ring(8 * kBlock, 2 * kBlock);
  std::vector<double> in(2 * kBlock, 0.25);
  std::vector<double> out(2 * kBlock, 1.0);
  ring.Read(out.data(), kBlock);  // before the target is reached: silence, not an underrun
  EXPECT_EQ(std::count(out.begin(), out.end(), 0.0), static_cast<long>(out.size()));
  EXPECT_EQ(ring.underruns(), 0u);
  ring.Write(in.data(), kBlock, 2, 0);
  ring.Write(in.data(), kBlock, 2, 0);
  ring.Read(out.data(), kBlock);
  ring.Read(out.data(), kBlock);
  EXPECT_DOUBLE_EQ(out[kBlock], 0.25);
  ring.Read(out.data(), kBlock);  // the writer stopped
  EXPECT_EQ(ring.underruns(), 1u);
  ring.Read(out.data(), kBlock);  // still dry: waiting to refill, not a second underrun
  EXPECT_EQ(ring.underruns(), 1u);
  EXPECT_EQ(out.back(), 0.0);
  for (int i = 0; i < 3; ++i) ring.Write(in.data(), kBlock, 2, 0);
  ring.Read(out.data(), kBlock);
  ring.Read(out.data(), kBlock);
  EXPECT_DOUBLE_EQ(out.back(), 0.25);
}

TEST(CueRingTest, AStalledReaderDropsWhatDoesNotFitAndCountsIt) {
  CueRing ring(4 * kBlock, 2 * kBlock);
  std::vector<double> in(2 * kBlock, 0.25);
  for (int i = 0; i < 4; ++i) ring.Write(in.data(), kBlock, 2, 0);
  EXPECT_EQ(ring.overruns(), 0u);
  ring.Write(in.data(), kBlock, 2, 0);
  EXPECT_EQ(ring.overruns(), 1u);
  EXPECT_EQ(ring.fill(), 4 * kBlock);
}

}  // namespace
}  // namespace axo::portaudio
