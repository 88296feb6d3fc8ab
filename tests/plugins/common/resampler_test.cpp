#include "plugins/common/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/fixtures/tone_analysis.h"

namespace axo {
namespace {

// The modes the host's resample_mode values 0..6 give.
const HostResampleMode kModes[] = {
    {true, 1, false, 64, 32},  {true, 1, true, 16, 8},    {true, 1, true, 64, 32},
    {true, 1, true, 192, 96},  {true, 1, true, 384, 192}, {true, 1, true, 512, 256},
    {true, 1, true, 768, 384},
};

// Feeds `input` (stereo) in blocks the way a source delivers them, then flushes.
std::vector<double> Convert(const HostResampleMode& mode, double in_rate, double out_rate,
                            const std::vector<double>& input, int block_frames) {
  Resampler resampler;
  resampler.SetMode(mode);
  resampler.SetRates(in_rate, out_rate);
  std::vector<double> output;
  std::vector<double> pass(kResamplePassFrames * 2);
  const auto collect = [&output](const double* out, int produced) {
    EXPECT_LE(produced, kResamplePassFrames);
    output.insert(output.end(), out, out + 2 * produced);
  };
  const int total = static_cast<int>(input.size() / 2);
  for (int start = 0; start < total; start += block_frames) {
    FeedBlock(resampler, input.data() + 2 * start, std::min(block_frames, total - start), 2,
              pass.data(), collect);
  }
  FlushAll(resampler, 2, pass.data(), collect);
  return output;
}

struct RatePair {
  double in_rate;
  double out_rate;
};

class ResamplerModes : public ::testing::TestWithParam<std::tuple<int, RatePair>> {};

// The whole stream comes out at the new rate, neither cut short by the filter's tail nor shifted
// by its start-up delay.
TEST_P(ResamplerModes, DeliversTheWholeLengthAligned) {
  const HostResampleMode& mode = kModes[std::get<0>(GetParam())];
  const RatePair rates = std::get<1>(GetParam());
  const size_t frames = static_cast<size_t>(rates.in_rate * 0.5) + 37;
  const double frequency = 441.0;
  const std::vector<double> input = fixtures::StereoTone(frames, rates.in_rate, frequency, 0.5);
  const std::vector<double> output = Convert(mode, rates.in_rate, rates.out_rate, input, 4096);

  const double expected = std::round(static_cast<double>(frames) * rates.out_rate / rates.in_rate);
  EXPECT_NEAR(static_cast<double>(output.size() / 2), expected, 1.0);

  // Away from both ends, the output is the same sine with no delay (phase 0).
  const size_t skip = static_cast<size_t>(rates.out_rate * 0.05);
  ASSERT_GT(output.size() / 2, 2 * skip);
  const size_t count = output.size() / 2 - 2 * skip;
  const fixtures::ToneFit fit =
      fixtures::FitTone(output.data() + 2 * skip, count, 2, rates.out_rate, frequency);
  const double delay_frames = -(fit.phase - 2.0 * std::numbers::pi * frequency *
                                                static_cast<double>(skip) / rates.out_rate) /
                              (2.0 * std::numbers::pi * frequency) * rates.out_rate;
  const double wrapped = std::remainder(delay_frames, rates.out_rate / frequency);
  EXPECT_NEAR(fit.amplitude, 0.5, 0.01);
  EXPECT_LT(std::fabs(wrapped), mode.sinc ? 0.05 : 1.0) << "delay in output frames";
}

INSTANTIATE_TEST_SUITE_P(
    All, ResamplerModes,
    ::testing::Combine(::testing::Range(0, 7),
                       ::testing::Values(RatePair{44100, 48000}, RatePair{48000, 44100},
                                         RatePair{22050, 96000}, RatePair{96000, 8000})));

// Level of a tone above the new Nyquist frequency after 48 kHz -> 44.1 kHz, in dB below its input.
double AliasRejectionDb(const HostResampleMode& mode, double frequency) {
  const std::vector<double> input = fixtures::StereoTone(48000, 48000, frequency, 1.0);
  const std::vector<double> output = Convert(mode, 48000, 44100, input, 4096);
  const size_t skip = 4410;
  const double rms = fixtures::Rms(output.data() + 2 * skip, output.size() / 2 - 2 * skip, 2);
  return -20.0 * std::log10(rms * std::sqrt(2.0) + 1e-300);
}

TEST(Resampler, LongerFiltersRejectAliasesBetter) {
  double previous = 0;
  for (int m = 1; m <= 6; ++m) {
    const double rejection = AliasRejectionDb(kModes[m], 23000.0);
    EXPECT_GE(rejection, previous - 1.0) << "mode " << m;
    previous = rejection;
  }
  EXPECT_GE(AliasRejectionDb(kModes[2], 23000.0), 90.0);
  EXPECT_LT(AliasRejectionDb(kModes[0], 23000.0), AliasRejectionDb(kModes[1], 23000.0));
}

TEST(Resampler, TinySincSizesFallBackToLinear) {
  const std::vector<double> input = fixtures::StereoTone(5000, 44100, 1000, 0.5);
  const std::vector<double> linear = Convert(kModes[0], 44100, 48000, input, 1024);
  EXPECT_EQ(Convert(HostResampleMode{true, 1, true, 2, 1}, 44100, 48000, input, 1024), linear);
}

// A resampler that takes nothing (here: more channels than it accepts) must not keep the
// feeding loop waiting for input it will never take.
TEST(Resampler, FeedingStopsWhenNothingIsTakenOrProduced) {
  Resampler resampler;
  resampler.SetMode(kModes[2]);
  resampler.SetRates(44100, 48000);
  constexpr int kChannels = 9;
  const std::vector<double> block(100 * kChannels, 0.25);
  std::vector<double> pass(static_cast<size_t>(kResamplePassFrames) * kChannels);
  int emitted = 0;
  FeedBlock(resampler, block.data(), 100, kChannels, pass.data(),
            [&emitted](const double*, int n) { emitted += n; });
  EXPECT_EQ(emitted, 0);
}

// Long blocks and short ones, fed whole, give the same stream.
TEST(Resampler, BlockSizesDoNotChangeTheResult) {
  const std::vector<double> input = fixtures::StereoTone(20000, 44100, 3000, 0.5);
  for (int m : {0, 2}) {
    const std::vector<double> whole = Convert(kModes[m], 44100, 48000, input, 20000);
    const std::vector<double> pieces = Convert(kModes[m], 44100, 48000, input, 17);
    ASSERT_EQ(whole.size(), pieces.size());
    for (size_t i = 0; i < whole.size(); ++i)
      ASSERT_NEAR(whole[i], pieces[i], 1e-9) << "mode " << m << " at " << i;
  }
}

}  // namespace
}  // namespace axo
