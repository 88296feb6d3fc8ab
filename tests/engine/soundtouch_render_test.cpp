// Render and mix through the real SoundTouch plug-in: tempo sets how many frames are heard, pitch
// leaves their number alone.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "test_engine.h"
#include "tests/support/fake_plugin_host.h"

namespace axo::test {
namespace {

constexpr double kRate = 44100.0;
constexpr double kSeconds = 5.0;

// Plays the whole file once and returns the frames heard: up to the last one that is not silent.
size_t FramesHeard(double pitch_steps, double tempo_steps, PitchShifterRegistration& registration) {
  EngineSettings settings = TestSettings();
  settings.sample_rate = kRate;
  settings.shift_step = 1.0;
  settings.tempo_step = 1.0;
  TestEngine engine(settings, [&registration] { return registration.Create(); });
  const auto sine = [](size_t i) {
    return 0.5 * std::sin(2.0 * std::numbers::pi * 441.0 * i / kRate);
  };
  EXPECT_TRUE(engine.Load(1, Script(Frames(static_cast<size_t>(kRate * kSeconds), sine, sine))));
  RenderSystem& render = *engine.render;
  for (int i = 0; i < pitch_steps; ++i) render.Run({TrackAction::kPitchUp});
  for (int i = 0; i < tempo_steps; ++i) render.Run({TrackAction::kTempoUp});
  render.Run({TrackAction::kPlay});
  size_t mixed = 0;
  size_t last_heard = 0;
  for (int pass = 0; pass < 1000 && engine.Snapshot(1).playing; ++pass) {
    render.RenderPass();
    const std::vector<double> out = engine.Mix(4096);
    for (size_t f = 0; f < out.size() / 2; ++f) {
      if (out[2 * f] != 0.0 || out[2 * f + 1] != 0.0) last_heard = mixed + f + 1;
    }
    mixed += out.size() / 2;
  }
  EXPECT_FALSE(engine.Snapshot(1).playing);
  return last_heard;
}

TEST(SoundTouchRender, TempoScalesTheFramesHeardAndPitchKeepsThem) {
  testing::FakePluginHost host;
  ASSERT_EQ(host.Load(AXO_SOUNDTOUCH_PLUGIN), 1);
  auto* registration = host.FindAs<PitchShifterRegistration>("pitch_shift:soundtouch");
  ASSERT_NE(registration, nullptr);
  struct Case {
    int pitch_steps;  // 1.0 each
    int tempo_steps;
    double share;  // of the file's frames
  };
  const Case cases[] = {{0, 0, 1.0}, {0, 1, 0.5}, {1, 0, 1.0}, {1, 1, 0.5}};
  const double frames = kRate * kSeconds;
  for (const Case& c : cases) {
    const double heard =
        static_cast<double>(FramesHeard(c.pitch_steps, c.tempo_steps, *registration));
    // Within 5 %: the sine's ends need not sound exactly at the first and last frame.
    EXPECT_NEAR(heard, frames * c.share, frames * c.share * 0.05)
        << "pitch +" << c.pitch_steps << " tempo +" << c.tempo_steps;
  }
}

// Plays the whole file once (backwards when asked) the way axo-tool renders it: after each pass a
// Track that has not ended holds at least buffer_ms, so that much is mixed; once it has ended,
// one frame at a time until the pass that finds the queue empty stops it. Returns the frames
// delivered and, through `last_heard`, the last one that is not silent.
size_t FramesDelivered(double tempo, bool reverse, size_t frames,
                       PitchShifterRegistration& registration, size_t* last_heard) {
  EngineSettings settings = TestSettings();
  settings.sample_rate = kRate;
  settings.tempo_step = tempo - 1.0;
  TestEngine engine(settings, [&registration] { return registration.Create(); });
  const auto sine = [](size_t i) {
    return 0.5 * std::sin(2.0 * std::numbers::pi * 441.0 * i / kRate);
  };
  EXPECT_TRUE(engine.Load(1, Script(Frames(frames, sine, sine))));
  RenderSystem& render = *engine.render;
  if (tempo != 1.0) render.Run({TrackAction::kTempoUp});
  render.Run({reverse ? TrackAction::kPlayReverse : TrackAction::kPlay});
  const int running = static_cast<int>(settings.buffer_ms * kRate / 1000.0);
  size_t delivered = 0;
  *last_heard = 0;
  for (int pass = 0; pass < 100000; ++pass) {
    render.RenderPass();
    const TrackSnapshot track = engine.Snapshot(1);
    if (!track.playing) break;
    const std::vector<double> out = engine.Mix(track.ended ? 1 : running);
    for (size_t f = 0; f < out.size() / 2; ++f) {
      if (out[2 * f] != 0.0 || out[2 * f + 1] != 0.0) *last_heard = delivered + f + 1;
    }
    delivered += out.size() / 2;
  }
  return delivered;
}

// The shifter is drained at the forward end and at the backward start: the file comes out as
// round(frames / tempo) output frames, and its end is heard (to within a splice of the shifter,
// which places the last input a little early when it slows the tempo down).
TEST(SoundTouchRender, TheWholeFileIsDeliveredAtEveryTempoInBothDirections) {
  testing::FakePluginHost host;
  ASSERT_EQ(host.Load(AXO_SOUNDTOUCH_PLUGIN), 1);
  auto* registration = host.FindAs<PitchShifterRegistration>("pitch_shift:soundtouch");
  ASSERT_NE(registration, nullptr);
  const size_t frames = static_cast<size_t>(kRate * 1.5) + 123;
  for (const double tempo : {0.25, 0.5, 0.8, 1.0, 1.3, 2.0, 4.0}) {
    for (const bool reverse : {false, true}) {
      size_t last_heard = 0;
      const double delivered =
          static_cast<double>(FramesDelivered(tempo, reverse, frames, *registration, &last_heard));
      const double expected = std::round(static_cast<double>(frames) / tempo);
      EXPECT_NEAR(delivered, expected, 64.0)
          << "tempo " << tempo << (reverse ? " backwards" : " forwards");
      EXPECT_GT(static_cast<double>(last_heard), expected - 0.04 * kRate)
          << "tempo " << tempo << (reverse ? " backwards" : "");
    }
  }
}

}  // namespace
}  // namespace axo::test
