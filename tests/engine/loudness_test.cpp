#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/antidote_slot.h"
#include "engine/engine_settings.h"
#include "slot_loading.h"

namespace axo {
namespace {

constexpr double kRate = 44100.0;
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
constexpr int kBlock = 4096;

std::vector<double> Sine(double seconds, double amplitude, double hz = 997.0) {
  const size_t frames = static_cast<size_t>(seconds * kRate);
  std::vector<double> samples(2 * frames);
  for (size_t i = 0; i < frames; ++i) {
    // A swell, so that momentary and short-term maxima differ from the average.
    const double envelope = 0.5 + 0.5 * std::sin(i / kRate * 0.7);
    samples[2 * i] = amplitude * envelope * std::sin(2 * M_PI * hz * i / kRate);
    samples[2 * i + 1] = 0.8 * samples[2 * i];
  }
  return samples;
}

EngineSettings Normalizing(int ebur128_mode, bool downward_only = true, int reference = 0) {
  EngineSettings settings;
  settings.sample_rate = kRate;
  settings.storage_format = 4;
  settings.loudness.normalize = true;
  settings.loudness.downward_only = downward_only;
  settings.loudness.reference_lufs = ReferenceLufs(reference);
  settings.loudness.mode_flags = LoudnessModeFlags(ebur128_mode);
  return settings;
}

void Load(AntidoteSlot& slot, const std::vector<double>& samples) {
  test::LoadSlot(slot, samples, samples.size() / 2 / kRate);
}

// libebur128 on its own, fed the same blocks, sampled on the same schedule.
LoudnessFigures Direct(const std::vector<double>& samples, int flags) {
  LoudnessFigures figures;
  ebur128_state* state = ebur128_init(2, static_cast<unsigned long>(kRate), flags);
  int momentary_ms = 0, shortterm_ms = 0;
  for (size_t at = 0; at < samples.size(); at += kBlock) {
    const size_t frames = std::min<size_t>(kBlock, samples.size() - at) / 2;
    ebur128_add_frames_double(state, samples.data() + at, frames);
    const int ms = static_cast<int>(frames / kRate * 1000.0);
    momentary_ms += ms;
    shortterm_ms += ms;
    double value;
    if (ModeIncludes(flags, EBUR128_MODE_M) && momentary_ms >= 400) {
      ebur128_loudness_momentary(state, &value);
      figures.momentary_max = std::max(figures.momentary_max, value);
      momentary_ms = 0;
    }
    if (ModeIncludes(flags, EBUR128_MODE_S) && shortterm_ms >= 3000) {
      ebur128_loudness_shortterm(state, &value);
      figures.shortterm_max = std::max(figures.shortterm_max, value);
      shortterm_ms = 0;
    }
  }
  for (unsigned channel = 0; channel < 2; ++channel) {
    double value;
    if (ModeIncludes(flags, EBUR128_MODE_SAMPLE_PEAK) &&
        ebur128_sample_peak(state, channel, &value) == 0) {
      figures.sample_peak = std::max(figures.sample_peak, value);
    }
    if (ModeIncludes(flags, EBUR128_MODE_TRUE_PEAK) &&
        ebur128_true_peak(state, channel, &value) == 0) {
      figures.true_peak = std::max(figures.true_peak, value);
    }
  }
  if (ModeIncludes(flags, EBUR128_MODE_I)) ebur128_loudness_global(state, &figures.integrated);
  if (ModeIncludes(flags, EBUR128_MODE_LRA)) ebur128_loudness_range(state, &figures.loudness_range);
  ebur128_destroy(&state);
  return figures;
}

std::vector<double> ReadAll(AntidoteSlot& slot) {
  slot.SeekSeconds(0.0);
  std::vector<double> out(slot.filled_bytes() / slot.bytes_per_sample());
  int read = 0;
  while (int n = slot.ReadForward(out.data() + read, kBlock)) read += n;
  return out;
}

TEST(LoudnessSettings, MapsModesAndReferences) {
  const int flags[] = {1, 3, 7, 15, 31, 63, 5, 5};
  const int modes[] = {0, 1, 2, 3, 4, 5, 6, -1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(LoudnessModeFlags(modes[i]), flags[i]) << modes[i];
  const double lufs[] = {-23, -18, -16, -14, -11, -23, -23};
  const int references[] = {0, 1, 2, 3, 4, 5, -1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ReferenceLufs(references[i]), lufs[i]) << references[i];
}

class LoudnessMode : public ::testing::TestWithParam<int> {};

TEST_P(LoudnessMode, FiguresEqualLibebur128OnTheSameSamples) {
  const int mode = GetParam();
  const std::vector<double> samples = Sine(7.0, 0.5);
  const int reference = mode % 5;  // each mode against another reference
  AntidoteSlot slot(Normalizing(mode, true, reference));
  Load(slot, samples);
  const LoudnessFigures got = slot.loudness();
  const LoudnessFigures want = Direct(samples, LoudnessModeFlags(mode));
  ASSERT_TRUE(got.normalize);
  test::ExpectSameMeasurements(got, want);
  // The gain rests on the measurement the mode names last.
  const double basis = mode == 0   ? want.momentary_max
                       : mode == 1 ? want.shortterm_max
                                   : want.integrated;
  EXPECT_DOUBLE_EQ(got.gain_db, ReferenceLufs(reference) - basis);
  EXPECT_EQ(got.reference_lufs, ReferenceLufs(reference));
  EXPECT_TRUE(std::isfinite(basis));
}

INSTANTIATE_TEST_SUITE_P(AllModes, LoudnessMode, ::testing::Values(0, 1, 2, 3, 4, 5, 9));

TEST(Loudness, GainAppliesOnReadsByTheDownwardOnlyRule) {
  struct Case {
    double amplitude;
    bool downward_only;
    bool scaled;
  };
  const Case cases[] = {
      {0.5, true, true}, {0.5, false, true}, {0.005, true, false}, {0.005, false, true}};
  for (const Case& c : cases) {
    const std::vector<double> samples = Sine(4.0, c.amplitude);
    AntidoteSlot slot(Normalizing(2, c.downward_only));
    Load(slot, samples);
    const double gain_db = slot.loudness().gain_db;
    EXPECT_EQ(gain_db<0, c.amplitude> 0.1);
    const double factor = c.scaled ? std::pow(10.0, gain_db / 20.0) : 1.0;
    const std::vector<double> out = ReadAll(slot);
    ASSERT_EQ(out.size(), samples.size());
    for (size_t i = 0; i < out.size(); i += 97) ASSERT_DOUBLE_EQ(out[i], samples[i] * factor) << i;
    // Reverse reads carry the same gain.
    double last[2];
    slot.SeekSeconds(slot.length_seconds());
    ASSERT_EQ(slot.ReadReverse(last, 2), 2);
    EXPECT_DOUBLE_EQ(last[0], samples[samples.size() - 2] * factor);
  }
}

TEST(Loudness, WithoutNormalizationNothingIsMeasuredOrScaled) {
  EngineSettings settings = Normalizing(5);
  settings.loudness.normalize = false;
  const std::vector<double> samples = Sine(2.0, 0.9);
  AntidoteSlot slot(settings);
  Load(slot, samples);
  EXPECT_FALSE(slot.loudness().normalize);
  EXPECT_EQ(slot.loudness().integrated, kMinusInfinity);
  EXPECT_EQ(ReadAll(slot), samples);
}

TEST(Loudness, WithoutAFiniteBasisNoGainIsApplied) {
  // Under three seconds there is no short-term value; silence has no integrated loudness.
  struct Case {
    int mode;
    std::vector<double> samples;
  };
  const Case cases[] = {{1, Sine(2.0, 0.5)}, {2, std::vector<double>(2 * 44100, 0.0)}};
  for (const Case& c : cases) {
    AntidoteSlot slot(Normalizing(c.mode, false));
    Load(slot, c.samples);
    EXPECT_TRUE(std::isinf(slot.loudness().gain_db)) << c.mode;
    EXPECT_EQ(ReadAll(slot), c.samples) << c.mode;
  }
}

TEST(Loudness, AMeterThatCannotStartSwitchesOnlyThatFileOff) {
  // libebur128 refuses rates this high: ebur128_init gives null.
  EngineSettings settings = Normalizing(2);
  settings.sample_rate = 3e6;
  AntidoteSlot refused(settings);
  ASSERT_TRUE(refused.Reserve(0.1));
  EXPECT_FALSE(refused.loudness().normalize);

  AntidoteSlot slot(Normalizing(2));
  slot.Reset();
  const std::vector<double> samples = Sine(4.0, 0.5);
  slot.Append(samples.data(), kBlock);  // no Reserve: no meter for this file
  slot.Finish();
  EXPECT_FALSE(slot.loudness().normalize);
  Load(slot, samples);
  EXPECT_TRUE(slot.loudness().normalize);
  EXPECT_TRUE(std::isfinite(slot.loudness().gain_db));
}

TEST(Loudness, ResetForgetsTheFiguresOfThePreviousFile) {
  AntidoteSlot slot(Normalizing(5));
  Load(slot, Sine(4.0, 0.5));
  slot.Reset();
  const LoudnessFigures figures = slot.loudness();
  EXPECT_TRUE(figures.normalize);
  for (double value :
       {figures.momentary_max, figures.shortterm_max, figures.integrated, figures.loudness_range,
        figures.sample_peak, figures.true_peak, figures.gain_db}) {
    EXPECT_EQ(value, kMinusInfinity);
  }
}

}  // namespace
}  // namespace axo
