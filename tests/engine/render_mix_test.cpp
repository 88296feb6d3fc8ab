#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "slot_loading.h"
#include "test_engine.h"

namespace axo::test {
namespace {

std::vector<double> Ramp(size_t frames) {
  return Frames(
      frames, [](size_t i) { return i / 10000.0; }, [](size_t i) { return -(i / 10000.0); });
}

// Frames of the mixed output whose left channel is not 0.
size_t AudibleFrames(const std::vector<double>& out, int channels, int channel = 0) {
  size_t count = 0;
  for (size_t i = channel; i < out.size(); i += channels) count += out[i] != 0.0;
  return count;
}

TEST(Render, ForwardPlayDeliversTheSlotThroughTheShifterThenStops) {
  TestEngine engine;
  const std::vector<double> samples = Ramp(5000);
  ASSERT_TRUE(engine.Load(1, Script(samples)));
  engine.render->Run({TrackAction::kPlay});
  std::vector<double> heard;
  for (int step = 0; step < 200 && engine.Snapshot(1).playing; ++step) {
    engine.render->RenderPass();
    const std::vector<double> out = engine.Mix(150);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  EXPECT_FALSE(engine.Snapshot(1).playing);
  EXPECT_EQ(engine.Snapshot(1).position_seconds, 0.0);
  ASSERT_GE(heard.size(), samples.size());
  EXPECT_EQ(std::vector<double>(heard.begin(), heard.begin() + samples.size()), samples);
  for (size_t i = samples.size(); i < heard.size(); ++i) ASSERT_EQ(heard[i], 0.0);
  StubPitchShifter* shifter = engine.last_shifter;
  EXPECT_EQ(shifter->sample_rate, 1000.0);
  EXPECT_EQ(shifter->channels, 2);
}

TEST(Render, TempoSetsTheFrameCountAndPitchKeepsIt) {
  struct Case {
    double pitch;
    double tempo;
    size_t frames;
  };
  // Steps of 0.1 do not add up exactly: 2.0 and 0.5 come out a hair above (4 is clamped exactly).
  const Case cases[] = {{1.0, 1.0, 2048}, {1.0, 2.0, 1023}, {2.0, 1.0, 2048},
                        {1.0, 4.0, 512},  {1.0, 0.5, 4095}, {1.0, 0.25, 8192}};
  for (const Case& c : cases) {
    TestEngine engine;
    ASSERT_TRUE(engine.Load(1, Script(Constant(3000, 0.5, 0.25))));
    RenderSystem& render = *engine.render;
    while (engine.Snapshot(1).pitch < c.pitch - 1e-9) render.Run({TrackAction::kPitchUp});
    while (engine.Snapshot(1).tempo < c.tempo - 1e-9) render.Run({TrackAction::kTempoUp});
    while (engine.Snapshot(1).tempo > c.tempo + 1e-9) render.Run({TrackAction::kTempoDown});
    render.Run({TrackAction::kPlay});
    render.RenderPass();  // one block of 2048 frames: more than the 200 ms queue
    EXPECT_EQ(AudibleFrames(engine.Mix(8192), 2), c.frames) << c.pitch << " " << c.tempo;
    EXPECT_NEAR(engine.last_shifter.load()->pitch, c.pitch, 1e-9);
  }
}

TEST(Render, ShifterIsFedInItsOrderAndAskedForTheFramesTheTempoGives) {
  class Recording : public StubPitchShifter {
   public:
    explicit Recording(std::vector<std::string>& log) : log_(log) {}
    void SetSampleRate(double hz) override {
      Note("SetSampleRate", hz);
      StubPitchShifter::SetSampleRate(hz);
    }
    void SetChannels(int count) override {
      Note("SetChannels", count);
      StubPitchShifter::SetChannels(count);
    }
    void SetPitch(double ratio) override {
      Note("SetPitch", ratio);
      StubPitchShifter::SetPitch(ratio);
    }
    void SetTempo(double ratio) override {
      Note("SetTempo", ratio);
      StubPitchShifter::SetTempo(ratio);
    }
    void Clear() override {
      Note("Clear", 0);
      StubPitchShifter::Clear();
    }
    double* BeginInput(int frames) override {
      Note("BeginInput", frames);
      return StubPitchShifter::BeginInput(frames);
    }
    void EndInput(int frames) override {
      Note("EndInput", frames);
      StubPitchShifter::EndInput(frames);
    }
    int ReceiveSamples(int max_frames, double* out) override {
      Note("ReceiveSamples", max_frames);
      return StubPitchShifter::ReceiveSamples(max_frames, out);
    }

   private:
    void Note(const char* call, double value) {
      std::ostringstream line;
      line << call << " " << value;
      log_.push_back(line.str());
    }
    std::vector<std::string>& log_;
  };
  EngineSettings settings = TestSettings();
  settings.shift_step = 0.5;
  settings.tempo_step = 1.0;
  std::vector<std::string> log;
  TestEngine engine(settings, [&log] { return new Recording(log); });
  ASSERT_TRUE(engine.Load(1, Script(Constant(3000, 0.5, 0.5))));
  RenderSystem& render = *engine.render;
  render.Run({TrackAction::kPitchUp});
  render.Run({TrackAction::kTempoUp});
  render.Run({TrackAction::kPlay});
  EXPECT_EQ(log, (std::vector<std::string>{"Clear 0"}));  // Play flushes
  log.clear();
  render.RenderPass();  // one block of 2048 frames at tempo 2 gives 1024: more than 200 ms
  const std::vector<std::string> want = {"SetSampleRate 1000", "SetChannels 2",   "SetPitch 1.5",
                                         "SetTempo 2",         "BeginInput 2048", "EndInput 2048",
                                         "ReceiveSamples 1024"};
  EXPECT_EQ(log, want);
}

// The render thread keeps the queue at media_buffer_size: whole milliseconds of queued doubles.
TEST(Render, RendersWhileLessThanTheBufferIsQueued) {
  enum class State { kRunning, kPaused, kStopped, kEnded };
  struct Case {
    int buffer_ms;
    size_t queued_doubles;  // at 1000 Hz, 2 doubles are 1 ms
    State state;
    bool needs;
  };
  const Case cases[] = {
      {200, 0, State::kRunning, true},   {200, 398, State::kRunning, true},
      {200, 399, State::kRunning, true}, {200, 400, State::kRunning, false},
      {300, 599, State::kRunning, true}, {300, 600, State::kRunning, false},
      {0, 399, State::kRunning, true},   {0, 400, State::kRunning, false},
      {-5, 400, State::kRunning, false}, {200, 399, State::kPaused, true},
      {200, 400, State::kPaused, false}, {200, 0, State::kStopped, false},
      {200, 0, State::kEnded, false},
  };
  for (const Case& c : cases) {
    EngineSettings settings = TestSettings();
    settings.buffer_ms = c.buffer_ms;
    AntidoteSlot slot(settings);
    LoadSlot(slot, c.state == State::kEnded ? std::vector<double>{} : Constant(10, 0.5, 0.5), 0.01);
    Track track(1, &slot, "/music/a.flac", settings, EngineServices{});
    if (c.state != State::kStopped) track.Play();
    if (c.state == State::kPaused) track.TogglePause(MixSnapshots());
    if (c.state == State::kEnded) {
      ASSERT_FALSE(track.RenderForward());
    }
    const std::vector<double> queued(c.queued_doubles, 0.5);
    if (!queued.empty()) track.queue().Push(queued.data(), queued.size(), {});
    EXPECT_EQ(track.NeedsRender(), c.needs) << c.buffer_ms << " ms, " << c.queued_doubles
                                            << " doubles, state " << static_cast<int>(c.state);
  }
}

TEST(Render, NothingIsQueuedWhileTheShifterGivesNothingBack) {
  class Silent : public StubPitchShifter {
    int ReceiveSamples(int, double*) override { return 0; }
  };
  TestEngine engine(TestSettings(), [] { return new Silent; });
  ASSERT_TRUE(engine.Load(1, Script(Constant(3000, 0.5, 0.5))));
  engine.render->Run({TrackAction::kPlay});
  engine.render->RenderPass();
  EXPECT_EQ(AudibleFrames(engine.Mix(8192), 2), 0u);
}

TEST(Render, WithoutAShifterBlocksPassUnchanged) {
  TestEngine engine(TestSettings(), [] { return nullptr; });
  ASSERT_TRUE(engine.Load(1, Script(Ramp(1000))));
  engine.render->Run({TrackAction::kTempoUp});  // no shifter: no effect
  engine.render->Run({TrackAction::kPlay});
  engine.render->RenderPass();
  const std::vector<double> out = engine.Mix(1000);
  EXPECT_EQ(out, Ramp(1000));
}

TEST(Render, PausedTrackKeepsItsQueueAndResumesWithIt) {
  TestEngine engine;
  ASSERT_TRUE(engine.Load(1, Script(Ramp(5000))));
  RenderSystem& render = *engine.render;
  render.Run({TrackAction::kPlay});
  render.RenderPass();
  std::vector<double> first = engine.Mix(10);
  render.Run({TrackAction::kTogglePause});
  render.RenderPass();
  EXPECT_EQ(AudibleFrames(engine.Mix(100), 2), 0u);
  render.Run({TrackAction::kTogglePause});
  const std::vector<double> resumed = engine.Mix(10);
  EXPECT_EQ(resumed[0], Ramp(5000)[20]);  // frame 10 follows frame 9
}

// Like the forward end: what is queued plays out, then the Track stops and turns forward again.
TEST(Render, ReverseWithoutRepeatPlaysOutTheQueueAndStopsAtTheStart) {
  TestEngine engine;
  const std::vector<double> samples = Ramp(3000);
  ASSERT_TRUE(engine.Load(1, Script(samples)));
  RenderSystem& render = *engine.render;
  render.Run({TrackAction::kPlayReverse});
  render.RenderPass();  // frames 2999 .. 952
  std::vector<double> out = engine.Mix(1);
  EXPECT_EQ(out[0], samples[2 * 2999]);
  engine.Mix(2047);
  render.RenderPass();  // frames 951 .. 0
  engine.Mix(800);      // 152 frames stay queued: below 200 ms, so the next pass renders
  render.RenderPass();  // the start: the Track ends
  EXPECT_TRUE(engine.Snapshot(1).ended);
  out = engine.Mix(152);
  EXPECT_EQ(out[0], samples[2 * 151]);
  EXPECT_EQ(out[2 * 151], samples[0]);
  render.RenderPass();
  const TrackSnapshot s = engine.Snapshot(1);
  EXPECT_FALSE(s.playing);
  EXPECT_FALSE(s.reverse);
  EXPECT_EQ(AudibleFrames(engine.Mix(2000), 2), 0u);
}

TEST(Render, RepeatWrapsAtBothEnds) {
  for (bool reverse : {false, true}) {
    TestEngine engine;
    const std::vector<double> samples = Ramp(2048);  // exactly one block
    ASSERT_TRUE(engine.Load(1, Script(samples)));
    RenderSystem& render = *engine.render;
    render.Run({TrackAction::kToggleRepeat});
    render.Run({reverse ? TrackAction::kPlayReverse : TrackAction::kPlay});
    std::vector<double> heard;
    for (int step = 0; step < 12; ++step) {
      // The pass that meets an end only wraps; the next one reads.
      render.RenderPass();
      render.RenderPass();
      const std::vector<double> out = engine.Mix(512);
      heard.insert(heard.end(), out.begin(), out.end());
    }
    ASSERT_TRUE(engine.Snapshot(1).playing);
    ASSERT_EQ(heard.size(), 12u * 1024);
    for (size_t frame = 0; frame < 12 * 512; ++frame) {
      const size_t want = reverse ? 2047 - frame % 2048 : frame % 2048;
      ASSERT_EQ(heard[2 * frame], samples[2 * want]) << reverse << " frame " << frame;
    }
  }
}

TEST(Render, AutoEjectRemovesATrackThatPlayedToItsEnd) {
  for (bool auto_eject : {false, true}) {
    EngineSettings settings = TestSettings();
    settings.auto_eject = auto_eject;
    TestEngine engine(settings);
    ASSERT_TRUE(engine.Load(2, Script(Constant(500, 0.5, 0.5))));
    engine.render->Run({TrackAction::kPlay});
    for (int step = 0; step < 5; ++step) {
      engine.render->RenderPass();
      engine.Mix(300);
    }
    const TrackSnapshot s = engine.Snapshot(2);
    EXPECT_EQ(s.loaded, !auto_eject);
    EXPECT_FALSE(s.playing);
  }
}

TEST(Mix, RoutesByHeadphonesOnFourChannelsOnly) {
  struct Case {
    int channels;
    bool headphones;
    std::vector<double> frame;
  };
  const Case cases[] = {
      {2, false, {0.5, 0.25}},
      {2, true, {0.5, 0.25}},
      {4, false, {0.5, 0.25, 0.0, 0.0}},
      {4, true, {0.0, 0.0, 0.5, 0.25}},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    ASSERT_TRUE(engine.Load(1, Script(Constant(3000, 0.5, 0.25))));
    if (c.headphones) engine.render->Run({TrackAction::kToggleHeadphones});
    engine.render->Run({TrackAction::kPlay});
    engine.render->RenderPass();
    const std::vector<double> out = engine.Mix(2048, c.channels);
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i], c.frame[i % c.channels])
          << c.channels << " " << c.headphones << " at " << i;
    }
  }
}

TEST(Mix, SumsTracksWithTheirVolumeUnclipped) {
  TestEngine engine;
  for (int number : {1, 2, 3}) {
    ASSERT_TRUE(engine.Load(number, Script(Constant(3000, 0.75, -0.75))));
    engine.render->Run({TrackAction::kPlay});
  }
  engine.render->SetCurrentTrack(2);
  engine.render->Run({TrackAction::kSetVolume, -150.0});
  engine.render->SetCurrentTrack(3);
  engine.render->Run({TrackAction::kSetVolume, -6.0});
  engine.render->RenderPass();
  int tracks = 0;
  const std::vector<double> out = engine.Mix(100, 2, &tracks);
  EXPECT_EQ(tracks, 3);
  // -150 dB scales by 10^-7.5 rather than silencing; the sum goes past 1.0 unclipped.
  const double want = 0.75 + 0.75 * std::pow(10.0, -7.5) + 0.75 * std::pow(10.0, -6.0 / 20);
  EXPECT_DOUBLE_EQ(out[0], want);
  EXPECT_DOUBLE_EQ(out[1], -want);
  EXPECT_GT(out[0], 1.0);
}

TEST(Mix, ConsumesBlocksAcrossCallsWithoutLosingOrRepeatingFrames) {
  EngineSettings settings = TestSettings();
  settings.buffer_ms = 5000;  // the whole file is queued by the first pass, in three blocks
  TestEngine engine(settings);
  const std::vector<double> samples = Ramp(6000);
  ASSERT_TRUE(engine.Load(1, Script(samples)));
  engine.render->Run({TrackAction::kPlay});
  engine.render->RenderPass();
  std::vector<double> heard;
  for (int frames : {7, 2041, 1, 2048, 1890, 13}) {
    const std::vector<double> out = engine.Mix(frames, 4);
    for (size_t f = 0; f < out.size() / 4; ++f)
      heard.insert(heard.end(), {out[4 * f], out[4 * f + 1]});
  }
  ASSERT_EQ(heard.size(), samples.size());
  EXPECT_EQ(std::vector<double>(heard.begin(), heard.end()),
            std::vector<double>(samples.begin(), samples.begin() + heard.size()));
}

TEST(Mix, OnlyTwoOrFourChannelsAndOnlyTheGivenBuffer) {
  TestEngine engine;
  ASSERT_TRUE(engine.Load(1, Script(Constant(3000, 0.5, 0.5))));
  engine.render->Run({TrackAction::kPlay});
  engine.render->RenderPass();
  int tracks = 0;
  std::vector<double> out = engine.Mix(10, 3, &tracks);
  EXPECT_EQ(tracks, 1);
  for (double v : out) EXPECT_EQ(v, 0.0);
  // A buffer of 0 bytes is not touched; one smaller than the count is filled only as far as it
  // goes.
  std::vector<double> data(8, 99.0);
  MixBuffer none{data.data(), 0, 0};
  EXPECT_EQ(engine.render->MixAudio(&none, 8, 2), 1);
  EXPECT_EQ(data[0], 99.0);
  MixBuffer small{data.data(), 0, 4 * sizeof(double)};
  engine.render->MixAudio(&small, 8, 2);
  EXPECT_EQ(data[3], 0.5);
  EXPECT_EQ(data[4], 99.0);
  EXPECT_EQ(engine.render->MixAudio(nullptr, 8, 2), 1);
}

}  // namespace
}  // namespace axo::test
