// True peak split in time over several libebur128 states against one state fed everything: the
// true and sample peaks must be the same to the last bit, whatever the signal, rate, channels and
// blocks.
#include "engine/true_peak_meter.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core_budget.h"

namespace axo {
namespace {

constexpr size_t kRun = TruePeakMeter::kRunFrames;

using SampleAt = double (*)(size_t frame, int channel);

struct Signal {
  const char* name;
  SampleAt sample;
  bool every_layout;  // also in mono and 5.1, not only in stereo
};

double Noise(size_t frame, int channel) {
  uint32_t x = static_cast<uint32_t>(frame * 2654435761u + channel * 40503u);
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  return static_cast<double>(x) / 4294967296.0 - 0.5;
}

// A full-scale step right at the start of a run (frame 2 × kRun) or at the end of one, each
// channel at its own run boundary, over quiet noise: the interpolator overshoots around the step.
double StepAtRunStart(size_t frame, int channel) {
  const size_t at = (2 + channel % 2) * kRun;
  if (frame + 3 >= at && frame < at) return -1.0;
  if (frame >= at && frame < at + 3) return 1.0;
  return 0.05 * Noise(frame, channel);
}

double StepAtRunEnd(size_t frame, int channel) { return StepAtRunStart(frame + 3, channel); }

const Signal kSignals[] = {
    // A quarter of the rate at 45°: every sample at ±0.707, the peaks between them at 1.0.
    {"inter-sample peaks", [](size_t f, int c) { return std::sin(M_PI / 2 * f + M_PI / 4 + c); },
     true},
    {"full-scale square", [](size_t f, int c) { return (f / (2 + c)) % 2 == 0 ? 1.0 : -1.0; }},
    {"step at a run's start", StepAtRunStart, true},
    {"step at a run's end", StepAtRunEnd, false},
    {"silence", [](size_t, int) { return 0.0; }, false},
    {"noise beyond full scale and denormals",
     [](size_t f, int c) { return f % 5 == 0 ? 4e-310 : 3.0 * Noise(f, c); }, false},
};

std::vector<double> Make(const Signal& signal, size_t frames, int channels) {
  std::vector<double> samples(frames * channels);
  for (size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) samples[f * channels + c] = signal.sample(f, c);
  }
  return samples;
}

using Peaks = TruePeakMeter::Peaks;

Peaks OneState(const std::vector<double>& samples, unsigned long rate, int channels) {
  ebur128_state* state = ebur128_init(channels, rate, EBUR128_MODE_TRUE_PEAK);
  EXPECT_EQ(ebur128_add_frames_double(state, samples.data(), samples.size() / channels),
            EBUR128_SUCCESS);
  Peaks peaks;
  for (int c = 0; c < channels; ++c) {
    Peaks channel;
    EXPECT_EQ(ebur128_sample_peak(state, c, &channel.sample), EBUR128_SUCCESS);
    EXPECT_EQ(ebur128_true_peak(state, c, &channel.true_peak), EBUR128_SUCCESS);
    peaks.Include(channel);
  }
  ebur128_destroy(&state);
  return peaks;
}

// The load's blocks, or odd ones: a run that ends on a single frame (its lead-in made of two
// blocks), blocks shorter than the lead-in, and blocks longer than a run.
enum class Blocks { kLoad, kOdd };

Peaks Split(const std::vector<double>& samples, double rate, int channels, int threads,
            Blocks blocks) {
  CoreBudget budget(threads);
  std::vector<CoreLease> helpers;
  for (int i = 0; i < threads; ++i) helpers.push_back(budget.TryHelper());
  TruePeakMeter meter(rate, channels, std::move(helpers));
  EXPECT_TRUE(meter.ok());
  const size_t odd[] = {kRun - 1, 1, 1, 2, 7, 127, 3001, 40000, 129, 3};
  const size_t frames = samples.size() / channels;
  for (size_t at = 0, i = 0; at < frames; ++i) {
    const size_t n =
        std::min(frames - at, blocks == Blocks::kLoad ? 2048 : odd[i % std::size(odd)]);
    meter.Add(samples.data() + at * channels, n);
    at += n;
  }
  Peaks peaks;
  EXPECT_TRUE(meter.Finish(&peaks));
  return peaks;
}

TEST(TruePeakMeter, SplitInTimeFindsWhatOneStateFinds) {
  const size_t frames = 4 * kRun + 777;
  for (const unsigned long rate : {44100ul, 48000ul, 96000ul, 192000ul}) {
    for (const int channels : {1, 2, 6}) {
      for (const Signal& signal : kSignals) {
        if (channels != 2 && !signal.every_layout) continue;
        const std::vector<double> samples = Make(signal, frames, channels);
        const Peaks want = OneState(samples, rate, channels);
        for (const int threads : {1, 2, 3, 8}) {
          for (const Blocks blocks : {Blocks::kLoad, Blocks::kOdd}) {
            SCOPED_TRACE(::testing::Message()
                         << signal.name << ", " << rate << " Hz, " << channels << " channels, "
                         << threads << " threads, " << (blocks == Blocks::kLoad ? "load" : "odd")
                         << " blocks");
            const Peaks split = Split(samples, rate, channels, threads, blocks);
            EXPECT_EQ(split.sample, want.sample);
            EXPECT_EQ(split.true_peak, want.true_peak);
          }
        }
      }
    }
  }
}

// What the lead-in is sized by: an impulse stops showing in the interpolator's output well within
// kLeadInFrames single-frame calls, at every oversampling libebur128 picks by rate.
TEST(TruePeakMeter, LeadInOutlastsTheInterpolatorsMemory) {
  for (const unsigned long rate : {44100ul, 88200ul, 96000ul, 192000ul}) {
    SCOPED_TRACE(rate);
    ebur128_state* state = ebur128_init(1, rate, EBUR128_MODE_TRUE_PEAK);
    const double impulse = 1.0, zero = 0.0;
    ASSERT_EQ(ebur128_add_frames_double(state, &impulse, 1), EBUR128_SUCCESS);
    size_t last_heard = 0;
    for (size_t call = 1; call <= 4 * TruePeakMeter::kLeadInFrames; ++call) {
      double peak;
      ASSERT_EQ(ebur128_add_frames_double(state, &zero, 1), EBUR128_SUCCESS);
      ASSERT_EQ(ebur128_prev_true_peak(state, 0, &peak), EBUR128_SUCCESS);
      if (peak != 0.0) last_heard = call;
    }
    EXPECT_LT(last_heard, TruePeakMeter::kLeadInFrames / 2);
    ebur128_destroy(&state);
  }
}

}  // namespace
}  // namespace axo
