// The SoundTouch pitch shifter, loaded from its .so and fed the way the render thread feeds it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "tests/support/fake_plugin_host.h"

namespace axo::soundtouch {
namespace {

constexpr double kRate = 44100.0;
constexpr int kBlockFrames = 2048;

std::vector<double> StereoSine(double hz, double seconds, double rate = kRate) {
  const size_t frames = static_cast<size_t>(seconds * rate);
  std::vector<double> samples(2 * frames);
  for (size_t i = 0; i < frames; ++i)
    samples[2 * i] = samples[2 * i + 1] = 0.5 * std::sin(2.0 * std::numbers::pi * hz * i / rate);
  return samples;
}

// Rising zero crossings of the left channel per second, over the middle half of the signal so
// that the shifter's start-up does not count.
double Frequency(const std::vector<double>& stereo, double rate = kRate) {
  const size_t frames = stereo.size() / 2;
  int crossings = 0;
  for (size_t i = frames / 4 + 1; i < 3 * frames / 4; ++i)
    if (stereo[2 * (i - 1)] < 0.0 && stereo[2 * i] >= 0.0) ++crossings;
  return crossings / ((frames / 2) / rate);
}

class SoundTouchPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(host_.Load(AXO_SOUNDTOUCH_PLUGIN), 1);
    registration_ = host_.FindAs<PitchShifterRegistration>("pitch_shift:soundtouch");
    ASSERT_NE(registration_, nullptr);
    Fresh();
  }

  void Fresh() {
    shifter_.reset(registration_->Create());
    ASSERT_NE(shifter_, nullptr);
  }

  // One render block in the host's order: parameters, input, then up to F / tempo frames out.
  std::vector<double> Render(const double* input, int frames, double pitch, double tempo) {
    shifter_->SetSampleRate(rate_);
    shifter_->SetChannels(2);
    shifter_->SetPitch(pitch);
    shifter_->SetTempo(tempo);
    double* room = shifter_->BeginInput(frames);
    std::copy(input, input + 2 * frames, room);
    shifter_->EndInput(frames);
    std::vector<double> out;
    const int wanted = static_cast<int>(frames * (1.0 / tempo));
    if (wanted != 0) {
      out.resize(2 * wanted);
      out.resize(2 * shifter_->ReceiveSamples(wanted, out.data()));
    }
    return out;
  }

  std::vector<double> RenderAll(const std::vector<double>& input, double pitch, double tempo) {
    std::vector<double> output;
    for (size_t at = 0; at + 2 * kBlockFrames <= input.size(); at += 2 * kBlockFrames) {
      const std::vector<double> block = Render(&input[at], kBlockFrames, pitch, tempo);
      output.insert(output.end(), block.begin(), block.end());
    }
    return output;
  }

  double rate_ = kRate;  // what Render tells the shifter
  testing::FakePluginHost host_;
  PitchShifterRegistration* registration_ = nullptr;
  std::unique_ptr<PitchShifter> shifter_;
};

TEST_F(SoundTouchPluginTest, PitchScalesFrequencyAndTempoScalesDuration) {
  struct Case {
    double pitch, tempo;
    double length_ratio, frequency_ratio;
  };
  const Case cases[] = {
      {1.0, 1.0, 1.0, 1.0}, {1.0, 2.0, 0.5, 1.0}, {1.0, 0.5, 2.0, 1.0},  {1.0, 0.25, 4.0, 1.0},
      {2.0, 1.0, 1.0, 2.0}, {0.5, 1.0, 1.0, 0.5}, {4.0, 4.0, 0.25, 4.0},  // fast scan
      {NAN, 1.0, 1.0, 1.0},  // a ratio that is not a number leaves the sound unchanged
  };
  const std::vector<double> input = StereoSine(440.0, 8.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << ", tempo " << c.tempo);
    Fresh();
    const std::vector<double> output = RenderAll(input, c.pitch, c.tempo);
    const double length_ratio = static_cast<double>(output.size()) / input.size();
    // The shifter keeps up to about a tenth of a second inside.
    EXPECT_NEAR(length_ratio, c.length_ratio, 0.04 * c.length_ratio);
    EXPECT_NEAR(Frequency(output), 440.0 * c.frequency_ratio, 0.02 * 440.0 * c.frequency_ratio);
  }
}

// axo-tool plays at up to 768 kHz (a file's own rate with --rate native): above the 192 kHz that
// SoundTouch takes, the shifter must still shift, not throw.
TEST_F(SoundTouchPluginTest, RatesAboveWhatSoundTouchTakesStillShift) {
  for (double rate : {192000.0, 384000.0, 768000.0}) {
    SCOPED_TRACE(rate);
    rate_ = rate;
    Fresh();
    const std::vector<double> input = StereoSine(1000.0, 2.0, rate);
    const std::vector<double> output = RenderAll(input, 2.0, 1.5);
    // The shifter keeps up to about a tenth of a second inside.
    EXPECT_NEAR(static_cast<double>(output.size()) / input.size(), 1 / 1.5, 0.05);
    EXPECT_NEAR(Frequency(output, rate), 2000.0, 40.0);
  }
}

TEST_F(SoundTouchPluginTest, ReceiveWritesAtMostWhatIsAskedAndKeepsTheRest) {
  const std::vector<double> input = StereoSine(440.0, 1.0);
  RenderAll(input, 1.0, 0.5);  // asks for twice the input each block; receives what is ready
  std::vector<double> out(2 * 100, 7.0);
  EXPECT_EQ(shifter_->ReceiveSamples(10, out.data()), 10);
  EXPECT_EQ(out[20], 7.0);  // nothing beyond ten frames written
  EXPECT_EQ(shifter_->ReceiveSamples(0, out.data()), 0);
}

TEST_F(SoundTouchPluginTest, ClearDropsWhatWasBuffered) {
  const std::vector<double> input = StereoSine(440.0, 1.0);
  shifter_->SetSampleRate(kRate);
  for (size_t at = 0; at + 2 * kBlockFrames <= input.size(); at += 2 * kBlockFrames) {
    std::copy_n(&input[at], 2 * kBlockFrames, shifter_->BeginInput(kBlockFrames));
    shifter_->EndInput(kBlockFrames);
  }
  std::vector<double> out(2 * 4096);
  shifter_->Clear();
  EXPECT_EQ(shifter_->ReceiveSamples(4096, out.data()), 0);
  // And it plays on afresh after a Clear.
  const std::vector<double> after = RenderAll(input, 1.0, 1.0);
  EXPECT_NEAR(static_cast<double>(after.size()) / input.size(), 1.0, 0.15);
}

TEST_F(SoundTouchPluginTest, InputRoomGrowsOnlyForALargerBlock) {
  shifter_->SetSampleRate(kRate);
  double* room = shifter_->BeginInput(kBlockFrames);
  shifter_->EndInput(kBlockFrames);
  EXPECT_EQ(shifter_->BeginInput(kBlockFrames), room);
  shifter_->EndInput(kBlockFrames);
  EXPECT_EQ(shifter_->BeginInput(100), room);
  shifter_->EndInput(100);
  double* larger = shifter_->BeginInput(4 * kBlockFrames);
  std::fill_n(larger, 8 * kBlockFrames, 0.25);  // the whole room is writable
  shifter_->EndInput(4 * kBlockFrames);
}

}  // namespace
}  // namespace axo::soundtouch
