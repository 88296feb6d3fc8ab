// Pause, cue and resume against a recording of the mix: the position shown and cued from is the
// audible one, and a resumed Track goes on with exactly the frame after the last one heard, no
// frame lost or heard twice, through a shifter that holds frames back and with the mixing thread
// running beside the commands. Every frame of the file carries its own number, so the recording
// says which frames were heard in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "test_engine.h"

namespace axo::test {
namespace {

using namespace std::chrono_literals;

constexpr size_t kFileFrames = 60000;  // a minute at the test rate
constexpr double kUnit = 1.0 / 65536;  // frame i holds (i + 1) units: never silent, exact

std::vector<double> NumberedFrames(size_t frames = kFileFrames) {
  return Frames(
      frames, [](size_t i) { return (i + 1) * kUnit; }, [](size_t i) { return -(i + 1) * kUnit; });
}

// The numbers of the frames heard in `out` (two channels), silent frames left out.
void AppendHeard(const std::vector<double>& out, std::vector<long>& heard) {
  for (size_t f = 0; f < out.size() / 2; ++f) {
    if (out[2 * f] != 0.0) heard.push_back(std::lround(out[2 * f] / kUnit) - 1);
  }
}

// How the Track's audio reaches the queue: unchanged, or through the stub shifter holding back
// nothing or a third of a second.
struct Path {
  const char* name;
  bool shifter;
  int latency_frames;
};
constexpr Path kPaths[] = {
    {"no shifter", false, 0}, {"shifter", true, 0}, {"latent shifter", true, 333}};

std::unique_ptr<TestEngine> EngineFor(const Path& path) {
  TestEngine::ShifterFactory shifters = [path]() -> PitchShifter* {
    if (!path.shifter) return nullptr;
    auto* shifter = new StubPitchShifter;
    shifter->latency_frames = path.latency_frames;
    return shifter;
  };
  auto engine = std::make_unique<TestEngine>(TestSettings(), shifters);
  EXPECT_TRUE(engine->Load(1, Script(NumberedFrames())));
  return engine;
}

// One render pass and one mix call after the other, in call sizes that never line up with the
// render blocks, recording every frame heard.
class Session {
 public:
  explicit Session(TestEngine& engine) : engine_(engine) {}
  void Steps(int count) {
    static constexpr int kSizes[] = {137, 256, 61, 512, 300};
    for (int i = 0; i < count; ++i) {
      engine_.render->RenderPass();
      AppendHeard(engine_.Mix(kSizes[next_++ % 5]), heard);
    }
  }
  void Run(TrackAction action, double value = 0) { engine_.render->Run({action, value}); }
  double position_frames() const { return engine_.Snapshot(1).position_seconds * 1000.0; }
  double cue_frames() const { return engine_.Snapshot(1).cue_position * 1000.0; }

  std::vector<long> heard;

 private:
  TestEngine& engine_;
  int next_ = 0;
};

// Where `heard` breaks the run of frames that follow one another (`direction` +1 forwards,
// -1 backwards): the indices of the frames that do not follow the one before.
std::vector<size_t> Breaks(const std::vector<long>& heard, int direction) {
  std::vector<size_t> breaks;
  for (size_t i = 1; i < heard.size(); ++i) {
    if (heard[i] != heard[i - 1] + direction) breaks.push_back(i);
  }
  return breaks;
}

TEST(AudiblePosition, PauseAndResumeLoseAndRepeatNothing) {
  for (const Path& path : kPaths) {
    for (bool backwards : {false, true}) {
      const std::string name = std::string(path.name) + (backwards ? " backwards" : "");
      std::unique_ptr<TestEngine> engine = EngineFor(path);
      Session session(*engine);
      session.Run(backwards ? TrackAction::kPlayReverse : TrackAction::kPlay);
      for (int round = 0; round < 4; ++round) {
        session.Steps(7);
        const size_t heard_before = session.heard.size();
        session.Run(TrackAction::kTogglePause);
        // The position is the frame after the last one heard, and it stays while paused.
        ASSERT_FALSE(session.heard.empty()) << name;
        const double after_last = session.heard.back() + (backwards ? 0 : 1);
        EXPECT_EQ(session.position_frames(), after_last) << name << " round " << round;
        EXPECT_EQ(session.cue_frames(), after_last) << name << " round " << round;
        session.Steps(3);
        EXPECT_EQ(session.heard.size(), heard_before) << name << ": heard while paused";
        EXPECT_EQ(session.position_frames(), after_last) << name << " round " << round;
        session.Run(TrackAction::kTogglePause);
      }
      session.Steps(7);
      EXPECT_EQ(session.heard.front(), backwards ? static_cast<long>(kFileFrames) - 1 : 0) << name;
      EXPECT_EQ(Breaks(session.heard, backwards ? -1 : 1), std::vector<size_t>{}) << name;
    }
  }
}

// Pause, hold cue, let go, resume: the cue point is the frame after the last one heard, the cue
// plays from there, and the resumed play starts there again.
TEST(AudiblePosition, CueFromAPauseStartsAtTheLastFrameHeard) {
  for (const Path& path : kPaths) {
    std::unique_ptr<TestEngine> engine = EngineFor(path);
    Session session(*engine);
    session.Run(TrackAction::kPlay);
    session.Steps(9);
    session.Run(TrackAction::kTogglePause);
    const long cue_point = session.heard.back() + 1;
    session.Steps(2);
    session.Run(TrackAction::kCue, 1);
    session.Steps(4);
    const size_t cue_end = session.heard.size();
    session.Run(TrackAction::kCue);
    EXPECT_EQ(session.position_frames(), cue_point) << path.name;
    session.Steps(2);
    session.Run(TrackAction::kTogglePause);
    session.Steps(6);
    ASSERT_GT(session.heard.size(), cue_end) << path.name;
    EXPECT_EQ(session.heard[cue_end], cue_point) << path.name;
    // Unbroken but for the one step back from the end of the cue to the cue point.
    EXPECT_EQ(Breaks(session.heard, 1), std::vector<size_t>{cue_end}) << path.name;
  }
}

// The same with an output's mixing thread calling beside the render thread, five times faster than
// real time, and pauses landing wherever they land in its calls: the pause waits out the mix
// running at that moment, so the position it shows (the cue point) is the frame the play goes on
// with after the gap of silence the pause made.
TEST(AudiblePosition, PausesBesideARunningMixLoseAndRepeatNothing) {
  EngineSettings settings = TestSettings();
  settings.sample_rate = 48000.0;
  TestEngine engine(settings, [] {
    auto* shifter = new StubPitchShifter;
    shifter->latency_frames = 333;
    return shifter;
  });
  ASSERT_TRUE(engine.Load(1, Script(NumberedFrames(20 * 48000))));
  RenderSystem& render = *engine.render;
  render.Run({TrackAction::kPlay});
  render.StartThreads();
  constexpr int kCallFrames = 64;
  std::vector<double> recording;
  recording.reserve(size_t{1} << 22);
  std::atomic<bool> stop{false};
  std::atomic<int> calls{0};
  std::thread output([&] {
    std::vector<double> out(2 * kCallFrames);
    while (!stop && recording.size() + out.size() <= recording.capacity()) {
      MixBuffer buffer{out.data(), 0, static_cast<int32_t>(out.size() * sizeof(double))};
      render.MixAudio(&buffer, static_cast<int>(out.size()), 2);
      recording.insert(recording.end(), out.begin(), out.end());
      ++calls;
      std::this_thread::sleep_for(250us);
    }
  });
  // Until the output has made `count` more calls (a busy machine may hold its thread up).
  const auto await_calls = [&calls](int count) {
    const int until = calls + count;
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (calls < until && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(100us);
  };
  std::vector<long> paused_at;
  for (int pause = 0; pause < 40; ++pause) {
    std::this_thread::sleep_for(2ms);
    render.Run({TrackAction::kTogglePause});
    paused_at.push_back(std::lround(engine.Snapshot(1).position_seconds * 48000.0));
    await_calls(2);  // silence from the whole of one call at least
    render.Run({TrackAction::kTogglePause});
  }
  await_calls(2);  // the last resume heard too
  stop = true;
  output.join();
  render.StopThreads();
  std::vector<long> heard;
  std::vector<long> after_gaps;
  for (size_t f = 0; f < recording.size() / 2; ++f) {
    if (recording[2 * f] == 0.0) continue;
    const long frame = std::lround(recording[2 * f] / kUnit) - 1;
    if (f > 0 && recording[2 * f - 2] == 0.0) after_gaps.push_back(frame);
    heard.push_back(frame);
  }
  ASSERT_GT(heard.size(), 1000u);
  EXPECT_EQ(heard.front(), 0);
  EXPECT_EQ(Breaks(heard, 1), std::vector<size_t>{});
  for (long position : paused_at) {
    EXPECT_NE(std::find(after_gaps.begin(), after_gaps.end(), position), after_gaps.end())
        << "paused at " << position << ", which does not start a run after a gap";
  }
}

// What the pause leans on: waiting out the mix call in progress, and nothing when none is.
TEST(AudiblePosition, TheFenceWaitsOutTheMixInProgress) {
  MixSnapshots snapshots;
  const auto started = std::chrono::steady_clock::now();
  snapshots.AwaitRunningMix();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5ms);  // no mix: at once

  std::atomic<bool> inside{false};
  std::atomic<bool> leaving{false};
  std::thread mixer([&] {
    snapshots.Enter();
    inside = true;
    std::this_thread::sleep_for(5ms);
    leaving = true;
    snapshots.Exit();
  });
  while (!inside) std::this_thread::yield();
  snapshots.AwaitRunningMix();
  EXPECT_TRUE(leaving);
  mixer.join();
}

}  // namespace
}  // namespace axo::test
