// The master section through the mixing callback: master gain, crossfader, the headphone split,
// the meters and clip count, and the limiter, on Tracks of constant frames so that each deck's
// share of a channel shows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/gain_ramp.h"
#include "test_engine.h"

namespace axo::test {
namespace {

using T = TrackAction;

constexpr int kLong = 20000;  // frames of each track: far more than any test mixes

EngineSettings WithMaster(const MasterSettings& master) {
  EngineSettings settings = TestSettings();
  settings.buffer_ms = 5000;  // every test's audio is queued by one render pass
  settings.master = master;
  return settings;
}

void Send(TestEngine& engine, TrackAction action, double value = 0) {
  engine.render->Run(TrackCommand{action, value});
}

// Loads track `number` with constant frames and starts it, on the headphones when asked.
void Play(TestEngine& engine, int number, double left, double right, bool headphones = false) {
  ASSERT_TRUE(engine.Load(number, Script(Constant(kLong, left, right))));
  if (headphones) Send(engine, T::kToggleHeadphones);
  Send(engine, T::kPlay);
}

// The ramp spans mix calls: here 5 ms are 5 frames, mixed in calls of 3 and then more.
TEST(MasterMix, GainRampsOverFiveMillisecondsThenScalesChannelsOneAndTwoOnly) {
  TestEngine engine(WithMaster({}));
  Play(engine, 1, 0.5, -0.5);
  Play(engine, 2, 0.25, 0.125, true);
  engine.render->RenderPass();
  Send(engine, T::kSetMasterGain, -6.0);
  const double gain = std::pow(10.0, -6.0 / 20.0);
  const size_t ramp = GainRamp::FramesAt(engine.settings.sample_rate);
  ASSERT_EQ(ramp, 5u);
  std::vector<double> out = engine.Mix(3, 4);
  const std::vector<double> rest = engine.Mix(100, 4);
  out.insert(out.end(), rest.begin(), rest.end());
  for (size_t f = 0; f < out.size() / 4; ++f) {
    const double g = f + 1 < ramp ? 1.0 + (gain - 1.0) * (f + 1) / ramp : gain;
    ASSERT_NEAR(out[4 * f], 0.5 * g, 1e-12) << f;
    ASSERT_NEAR(out[4 * f + 1], -0.5 * g, 1e-12) << f;
    ASSERT_EQ(out[4 * f + 2], 0.25) << f;
    ASSERT_EQ(out[4 * f + 3], 0.125) << f;
    if (f + 1 >= ramp) {
      ASSERT_EQ(out[4 * f], 0.5 * gain) << f;
    }
  }
  EXPECT_NEAR(gain, 0.5, 0.002);  // -6 dB is half, near enough
}

TEST(MasterMix, GainCommandsStepSetAndStayInRange) {
  struct Case {
    std::vector<TrackCommand> commands;
    double gain_db;
  };
  const Case cases[] = {
      {{{T::kStepMasterGain, 1}, {T::kStepMasterGain, 1}}, 2.0},
      {{{T::kStepMasterGain, -1}}, -1.0},
      {{{T::kSetMasterGain, -7.5}}, -7.5},
      {{{T::kSetMasterGain, 40}}, MasterControls::kMaxGainDb},
      {{{T::kSetMasterGain, -500}, {T::kStepMasterGain, -1}}, MasterControls::kMinGainDb},
      {{{T::kSetMasterGain, 3}, {T::kSetMasterGain, std::nan("")}}, 3.0},
  };
  for (const Case& c : cases) {
    TestEngine engine(WithMaster({}));
    for (const TrackCommand& command : c.commands) engine.render->Run(command);
    EXPECT_EQ(engine.render->TakeMasterSnapshot().gain_db, c.gain_db) << c.commands.size();
  }
  MasterSettings preferred;
  preferred.gain_db = -3.0;
  TestEngine engine(WithMaster(preferred));
  EXPECT_EQ(engine.render->TakeMasterSnapshot().gain_db, -3.0);
}

// Deck 1 on the left only, deck 2 on the right only: each channel shows one deck's gain.
TEST(MasterMix, CrossfaderSilencesTheFarSideAndBlendsAtMinusThreeDb) {
  struct Case {
    CrossfaderCurve curve;
    double position;
    double deck1;  // gain heard
    double deck2;
  };
  const double half_power = std::sqrt(0.5);
  const Case cases[] = {
      {CrossfaderCurve::kConstantPower, -1.0, 1.0, 0.0},
      {CrossfaderCurve::kConstantPower, 0.0, half_power, half_power},
      {CrossfaderCurve::kConstantPower, 1.0, 0.0, 1.0},
      {CrossfaderCurve::kCut, 0.0, 1.0, 1.0},
      {CrossfaderCurve::kCut, 1.0, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    MasterSettings master;
    master.crossfader_curve = c.curve;
    TestEngine engine(WithMaster(master));
    Play(engine, 1, 0.5, 0.0);
    Send(engine, T::kSetCrossfaderSide, 1);
    Play(engine, 2, 0.0, 0.5);
    Send(engine, T::kSetCrossfaderSide, 2);
    Play(engine, 3, 0.125, 0.125);  // on neither side: never faded
    Send(engine, T::kSetCrossfader, c.position);
    engine.render->RenderPass();
    const std::vector<double> out = engine.Mix(50);
    EXPECT_NEAR(out[0], 0.125 + 0.5 * c.deck1, 1e-12) << c.position;
    EXPECT_NEAR(out[1], 0.125 + 0.5 * c.deck2, 1e-12) << c.position;
    if (c.deck2 == 0.0) {
      EXPECT_EQ(out[1], 0.125) << "deck 2 silent";
    }
  }
}

TEST(MasterMix, AFaderMoveRampsAndHeadphonesAreNotFaded) {
  TestEngine engine(WithMaster({}));
  Play(engine, 1, 0.5, 0.5);
  Send(engine, T::kSetCrossfaderSide, 2);
  Play(engine, 2, 0.25, 0.25, true);
  Send(engine, T::kSetCrossfaderSide, 2);
  Send(engine, T::kSetCrossfader, -1.0);
  engine.render->RenderPass();
  const std::vector<double> silent = engine.Mix(10, 4);
  EXPECT_EQ(silent[0], 0.0);
  EXPECT_EQ(silent[2], 0.25);
  Send(engine, T::kSetCrossfader, 1.0);
  const size_t ramp = GainRamp::FramesAt(engine.settings.sample_rate);
  const std::vector<double> out = engine.Mix(20, 4);
  for (size_t f = 0; f < 20; ++f) {
    ASSERT_NEAR(out[4 * f], 0.5 * std::min<double>(1.0, (f + 1.0) / ramp), 1e-12) << f;
    ASSERT_EQ(out[4 * f + 2], 0.25) << f;
  }
  // A volume change ramps the same way, on the fader's gain.
  engine.render->SetCurrentTrack(1);
  Send(engine, T::kSetVolume, -6.0);
  const std::vector<double> turned_down = engine.Mix(10, 4);
  const double volume = std::pow(10.0, -6.0 / 20.0);
  for (size_t f = 0; f < 10; ++f) {
    const double g = f + 1 < ramp ? 1.0 + (volume - 1.0) * (f + 1) / ramp : volume;
    ASSERT_NEAR(turned_down[4 * f], 0.5 * g, 1e-12) << f;
  }
}

TEST(MasterMix, SideAndFaderCommands) {
  struct Case {
    std::vector<TrackCommand> commands;
    CrossfaderSide side;  // of the current track, 1
    double position;
  };
  using S = CrossfaderSide;
  const Case cases[] = {
      {{}, S::kNone, 0.0},
      {{{T::kCycleCrossfaderSide}}, S::kA, 0.0},
      {{{T::kCycleCrossfaderSide}, {T::kCycleCrossfaderSide}}, S::kB, 0.0},
      {{{T::kCycleCrossfaderSide}, {T::kCycleCrossfaderSide}, {T::kCycleCrossfaderSide}},
       S::kNone,
       0.0},
      {{{T::kSetCrossfaderSide, 2}, {T::kSetCrossfaderSide, 0}}, S::kNone, 0.0},
      {{{T::kStepCrossfader, -1}, {T::kStepCrossfader, -1}, {T::kStepCrossfader, -1}},
       S::kNone,
       -0.3},
      {{{T::kSetCrossfader, 0.95}, {T::kStepCrossfader, 1}}, S::kNone, 1.0},
      {{{T::kSetCrossfader, -4}}, S::kNone, -1.0},
      {{{T::kSetCrossfader, 0.5}, {T::kSetCrossfader, std::nan("")}}, S::kNone, 0.5},
  };
  for (const Case& c : cases) {
    TestEngine engine(WithMaster({}));
    engine.render->SetCurrentTrack(1);
    for (const TrackCommand& command : c.commands) engine.render->Run(command);
    const MasterSnapshot snapshot = engine.render->TakeMasterSnapshot();
    EXPECT_EQ(snapshot.sides[0], c.side) << c.commands.size();
    EXPECT_EQ(snapshot.crossfader, c.position) << c.commands.size();
    for (int n = 2; n <= 12; ++n) EXPECT_EQ(snapshot.sides[n - 1], S::kNone);
  }
}

// Deck 1 plays on the main pair, deck 2 on the headphones; 700 frames cross the runs the split
// mixes in.
TEST(MasterMix, SplitSendsTheMainMixInMonoLeftAndTheHeadphonesInMonoRight) {
  struct Case {
    int channels;
    std::vector<double> frame;
  };
  const Case cases[] = {
      {2, {(0.5 + 0.25) / 2, (0.2 + 0.1) / 2}},
      {4, {0.5, 0.25, 0.2, 0.1}},  // a four-channel output has a headphone pair of its own
  };
  for (const Case& c : cases) {
    MasterSettings master;
    master.headphones_split = true;
    TestEngine engine(WithMaster(master));
    Play(engine, 1, 0.5, 0.25);
    Play(engine, 2, 0.2, 0.1, true);
    engine.render->RenderPass();
    const std::vector<double> out = engine.Mix(700, c.channels);
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], c.frame[i % c.channels]) << c.channels << " at " << i;
  }
}

TEST(MasterMix, MetersShowEachDeckBeforeTheFaderAndTheOutputAfterTheMaster) {
  TestEngine engine(WithMaster({}));
  Play(engine, 1, 0.5, -0.25);
  Send(engine, T::kSetVolume, -6.0);
  Send(engine, T::kSetCrossfaderSide, 1);
  Play(engine, 3, 0.125, 0.125);
  Send(engine, T::kSetCrossfader, 1.0);  // deck 1 silent in the mix, still on its meter
  engine.render->RenderPass();
  engine.Mix(400);  // more than the 300 ms window
  const MasterSnapshot snapshot = engine.render->TakeMasterSnapshot();
  const double gain = std::pow(10.0, -6.0 / 20.0);
  EXPECT_DOUBLE_EQ(snapshot.decks[0].peak[0], 0.5 * gain);
  EXPECT_DOUBLE_EQ(snapshot.decks[0].peak[1], 0.25 * gain);
  EXPECT_NEAR(snapshot.decks[0].rms[0], 0.5 * gain, 1e-12);
  EXPECT_EQ(snapshot.decks[1].peak[0], 0.0);
  EXPECT_EQ(snapshot.decks[1].rms[0], 0.0);
  EXPECT_EQ(snapshot.decks[2].peak[1], 0.125);
  EXPECT_EQ(snapshot.main.peak[0], 0.125);
  EXPECT_NEAR(snapshot.main.rms[1], 0.125, 1e-12);
  // Taking the reading took the peaks.
  EXPECT_EQ(engine.render->TakeMasterSnapshot().decks[2].peak[0], 0.0);
}

TEST(MasterMix, TheClipCountCountsSamplesBeyondFullScaleUntilReset) {
  TestEngine engine(WithMaster({}));
  Play(engine, 1, 0.75, 0.5);
  Play(engine, 2, 0.75, 0.5);  // left 1.5, right exactly 1: not beyond
  engine.render->RenderPass();
  engine.Mix(100);
  EXPECT_EQ(engine.render->TakeMasterSnapshot().clipped_samples, 100u);
  engine.Mix(10);
  EXPECT_EQ(engine.render->TakeMasterSnapshot().clipped_samples, 110u);
  Send(engine, T::kResetClipCount);
  EXPECT_EQ(engine.render->TakeMasterSnapshot().clipped_samples, 0u);
  engine.Mix(5, 4);
  EXPECT_EQ(engine.render->TakeMasterSnapshot().clipped_samples, 5u);
}

TEST(MasterMix, TheLimiterDelaysByItsLookaheadAndKeepsTheSumUnderTheCeiling) {
  MasterSettings master;
  master.limiter = true;
  TestEngine engine(WithMaster(master));
  Play(engine, 1, 0.5, -0.25);
  engine.render->RenderPass();
  MasterSnapshot snapshot = engine.render->TakeMasterSnapshot();
  EXPECT_TRUE(snapshot.limiter);
  const size_t delay = static_cast<size_t>(std::lround(snapshot.limiter_latency_ms));  // 1 kHz
  EXPECT_GT(delay, 4u);
  const std::vector<double> under = engine.Mix(100);
  for (size_t f = 0; f < 100; ++f) {
    ASSERT_EQ(under[2 * f], f < delay ? 0.0 : 0.5) << f;
    ASSERT_EQ(under[2 * f + 1], f < delay ? 0.0 : -0.25) << f;
  }
  EXPECT_EQ(engine.render->TakeMasterSnapshot().limiter_reduction_db, 0.0);
  Play(engine, 2, 0.75, 0.75);
  engine.render->RenderPass();
  engine.Mix(100);
  const std::vector<double> over = engine.Mix(100);
  const double ceiling = std::pow(10.0, master.limiter_ceiling_db / 20.0);
  for (double sample : over) ASSERT_LE(std::fabs(sample), ceiling);
  EXPECT_NEAR(over[0], ceiling, 1e-12);
  snapshot = engine.render->TakeMasterSnapshot();
  EXPECT_NEAR(snapshot.limiter_reduction_db, master.limiter_ceiling_db - 20 * std::log10(1.25),
              1e-9);
  EXPECT_EQ(snapshot.clipped_samples, 0u);
  Send(engine, T::kToggleLimiter);
  EXPECT_FALSE(engine.render->TakeMasterSnapshot().limiter);
  engine.Mix(100);  // fades out
  EXPECT_EQ(engine.Mix(10)[0], 1.25);
}

}  // namespace
}  // namespace axo::test
