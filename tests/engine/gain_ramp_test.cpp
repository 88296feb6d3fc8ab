// Volume changes ramp over a few milliseconds instead of stepping at a block boundary: on a 1 kHz
// tone no sample-to-sample difference exceeds the tone's own largest step plus the ramp's share of
// the change, on either channel pair, whatever the size of the mix calls.
#include "engine/gain_ramp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "test_engine.h"

namespace axo::test {
namespace {

constexpr double kRate = 48000.0;
constexpr double kToneHz = 1000.0;
constexpr double kAmplitude = 0.5;
// Changes every 500 frames meet the tone at every phase, its peaks included; calls of 100 frames
// are shorter than a ramp.
constexpr int kCallSizes[] = {500, 100};

double Gain(double db) { return std::pow(10.0, db / 20.0); }

TEST(GainRamp, VolumeStepsOnAToneMakeNoJump) {
  struct Case {
    const char* name;
    std::vector<double> volumes_db;  // one per mix call, in turn
    int channels;
    bool headphones;
  };
  const Case cases[] = {
      {"2 dB steps", {0, -2, -4, -2, 0, -2}, 2, false},
      {"2 dB steps on the headphone pair", {0, -2, -4, -2, 0, -2}, 4, true},
      {"to silence and back", {0, -150, 0, -6, -150, -6}, 2, false},
  };
  const size_t ramp_frames = GainRamp::FramesAt(kRate);
  for (const Case& c : cases) {
    for (const int call_frames : kCallSizes) {
      EngineSettings settings = TestSettings();
      settings.sample_rate = kRate;
      TestEngine engine(settings, [] { return nullptr; });
      const auto tone = [](size_t i) {
        return kAmplitude * std::sin(2.0 * std::numbers::pi * kToneHz * i / kRate);
      };
      ASSERT_TRUE(engine.Load(1, Script(Frames(static_cast<size_t>(kRate) * 4, tone, tone))));
      if (c.headphones) engine.render->Run({TrackAction::kToggleHeadphones});
      engine.render->Run({TrackAction::kPlay});
      std::vector<double> left;  // the channel the Track is heard on
      double previous_db = 0.0;
      double largest_change = 0.0;
      // A change every 500 frames, more than a ramp: each ends before the next begins.
      for (int change = 0; change < 36; ++change) {
        const double db = c.volumes_db[change % c.volumes_db.size()];
        largest_change = std::max(largest_change, std::abs(Gain(db) - Gain(previous_db)));
        previous_db = db;
        engine.render->Run({TrackAction::kSetVolume, db});
        for (int mixed = 0; mixed < 500; mixed += call_frames) {
          engine.render->RenderPass();
          const std::vector<double> out = engine.Mix(call_frames, c.channels);
          for (int f = 0; f < call_frames; ++f)
            left.push_back(out[f * c.channels + (c.headphones ? 2 : 0)]);
        }
      }
      const double tone_step = kAmplitude * 2.0 * std::sin(std::numbers::pi * kToneHz / kRate);
      const double allowed = tone_step + kAmplitude * largest_change / ramp_frames + 1e-12;
      double largest_difference = 0.0;
      for (size_t i = 1; i < left.size(); ++i)
        largest_difference = std::max(largest_difference, std::abs(left[i] - left[i - 1]));
      EXPECT_LE(largest_difference, allowed) << c.name << ", calls of " << call_frames;
      EXPECT_GT(largest_difference, 0.5 * tone_step) << c.name << ": nothing was heard";
    }
  }
}

// The ramp reaches its target on its last frame, goes on from where it stopped when a call ends
// early (the same gains as in one call), is not started again by the target it is on its way to,
// and starts at the target when nothing was heard before.
TEST(GainRamp, StepsEvenlyToTheTargetOnItsLastFrame) {
  const std::vector<double> ones(2 * 4, 1.0);
  struct Case {
    const char* name;
    double from;
    double target;
    size_t ramp_frames;
    bool continuous;
    size_t frames;  // added
    int stride;
    std::vector<double> want;  // the first channel of each frame
  };
  const Case cases[] = {
      {"down in four", 1.0, 0.0, 4, true, 4, 2, {0.75, 0.5, 0.25, 0.0}},
      {"up in two, then held", 0.5, 1.0, 2, true, 4, 2, {0.75, 1.0, 1.0, 1.0}},
      {"after silence", 1.0, 0.25, 4, false, 2, 2, {0.25, 0.25}},
      {"four channels", 1.0, 0.0, 2, true, 2, 4, {0.5, 0.0}},
  };
  for (const Case& c : cases) {
    GainRamp ramp(c.from);
    ramp.SetTarget(c.target, c.ramp_frames, c.continuous);
    std::vector<double> out(c.frames * c.stride, 0.0);
    ramp.AddScaled(ones.data(), c.frames, out.data(), c.stride);
    for (size_t f = 0; f < c.frames; ++f) {
      EXPECT_DOUBLE_EQ(out[f * c.stride], c.want[f]) << c.name << " frame " << f;
      EXPECT_DOUBLE_EQ(out[f * c.stride + 1], c.want[f]) << c.name << " frame " << f;
      for (int other = 2; other < c.stride; ++other)
        EXPECT_EQ(out[f * c.stride + other], 0.0) << c.name << " frame " << f;
    }
    EXPECT_DOUBLE_EQ(ramp.gain(), c.want.back()) << c.name;
  }
  // Split over two calls, with the same target set again before the second.
  GainRamp ramp(1.0);
  ramp.SetTarget(0.0, 4, true);
  std::vector<double> out(4, 0.0);
  ramp.AddScaled(ones.data(), 2, out.data(), 2);
  ramp.SetTarget(0.0, 4, true);
  ramp.AddScaled(ones.data(), 2, out.data(), 2);
  EXPECT_DOUBLE_EQ(out[0], 0.75 + 0.25);
  EXPECT_DOUBLE_EQ(out[2], 0.5 + 0.0);
  EXPECT_EQ(ramp.gain(), 0.0);
  EXPECT_EQ(GainRamp::FramesAt(48000.0), 240u);
  EXPECT_EQ(GainRamp::FramesAt(0.0), 1u);
}

}  // namespace
}  // namespace axo::test
