// A Track played while its file loads (the load step that inserts the Track first) against the
// same Track played once the file is loaded: every mixed sample must be the same, however far
// behind the load the reads are; a load that ends badly lets a waiting read go.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <new>
#include <thread>
#include <vector>

#include "engine/core_budget.h"
#include "test_engine.h"

namespace axo::test {
namespace {

struct Playback {
  int storage_format = 4;
  double tempo = 1.0;
  bool reverse = false;
  bool normalize = false;
};

EngineSettings SettingsFor(const Playback& playback) {
  EngineSettings settings = TestSettings();
  settings.storage_format = playback.storage_format;
  settings.track_repeat = false;
  settings.auto_eject = false;
  settings.tempo_step = playback.tempo - 1.0;
  settings.loudness.normalize = playback.normalize;
  settings.loudness.downward_only = false;
  settings.loudness.mode_flags = LoudnessModeFlags(3);
  return settings;
}

// 80 s at 1000 Hz (40 blocks of 2048 frames), read in odd-sized chunks; `slow` makes every read
// take a millisecond, so that the render catches up with the load and waits for it.
SourceScript Song(bool slow) {
  SourceScript script = Script(Frames(
      80000, [](size_t i) { return 0.8 * std::sin(i * 0.01); },
      [](size_t i) { return 0.3 * std::cos(i * 0.003) + (i % 7) * 0.01; }));
  script.sample_rate = 1000.0;
  script.chunk = 3001;
  script.odd_chunks = true;
  if (slow)
    script.before_read = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
  return script;
}

// Starts track 1 and mixes it to its end the way axo-tool's render does: a buffer's worth after
// every pass, single frames once the Track has ended.
std::vector<double> PlayToEnd(TestEngine& engine, const Playback& playback) {
  RenderSystem& render = *engine.render;
  render.Run({TrackAction::kTempoUp});
  render.Run({TrackAction::kSetVolume, -3.0});
  render.Run({playback.reverse ? TrackAction::kPlayReverse : TrackAction::kPlay});
  std::vector<double> played;
  for (;;) {
    render.RenderPass();
    const TrackSnapshot track = engine.Snapshot(1);
    if (!track.playing) return played;
    const std::vector<double> mixed = engine.Mix(track.ended ? 1 : 200);
    played.insert(played.end(), mixed.begin(), mixed.end());
  }
}

// The pending load of `script` in track 1 runs on a thread of its own; returns once the Track is
// in the map.
std::thread LoadBeside(TestEngine& engine, SourceScript script) {
  engine.AddFile("/music/song.flac", std::move(script));
  engine.render->loader().LoadFile("/music/song.flac");
  std::atomic<bool> in_map{false};
  std::thread loading([&engine, &in_map] {
    engine.render->loader().StepPlayingAlong(CoreLease(), [&in_map] { in_map = true; });
  });
  while (!in_map && engine.render->loader().HasPendingLoad()) std::this_thread::yield();
  return loading;
}

TEST(PlayWhileLoading, MixesExactlyWhatTheLoadedTrackMixes) {
  const std::vector<Playback> cases = {
      {4, 1.0, false, false},
      {0, 1.08, false, false},
      {1, 0.7, false, false},
      {2, 1.3, false, false},
      {3, 2.0, false, false},
      // A gain or a start at the end is known only once the load is done: those reads wait.
      {0, 1.08, false, true},
      {4, 1.2, true, false},
  };
  for (const Playback& playback : cases) {
    SCOPED_TRACE(::testing::Message() << "storage " << playback.storage_format << ", tempo "
                                      << playback.tempo << (playback.reverse ? ", reverse" : "")
                                      << (playback.normalize ? ", normalized" : ""));
    TestEngine loaded(SettingsFor(playback));
    ASSERT_TRUE(loaded.Load(1, Song(false)));
    const std::vector<double> want = PlayToEnd(loaded, playback);
    ASSERT_GT(want.size(), 2u * 80000 / 3);
    if (playback.normalize) {
      ASSERT_NE(loaded.antidote.slot(0)->loudness().gain_db, 0.0);
    }

    for (const bool slow : {false, true}) {
      TestEngine playing(SettingsFor(playback));
      std::thread loading = LoadBeside(playing, Song(slow));
      const std::vector<double> got = PlayToEnd(playing, playback);
      loading.join();
      EXPECT_TRUE(playing.Snapshot(1).complete);
      EXPECT_EQ(playing.antidote.slot(0)->filled_bytes(), loaded.antidote.slot(0)->filled_bytes());
      ASSERT_EQ(got.size(), want.size()) << (slow ? "slow" : "fast");
      EXPECT_EQ(got, want) << (slow ? "slow" : "fast");
    }
  }
}

// A read waiting for blocks that never come is let go by the end of the load, whatever ends it;
// the Track goes with the file.
TEST(PlayWhileLoading, ALoadThatEndsBadlyLetsTheWaitingReadGoAndLeavesNoTrack) {
  enum class End { kCancel, kNoMemory };
  for (const End end : {End::kCancel, End::kNoMemory}) {
    SCOPED_TRACE(end == End::kCancel ? "cancel" : "no memory");
    TestEngine engine(SettingsFor({}));
    SourceScript script = Song(false);
    RenderSystem* render = engine.render.get();
    script.before_read = [render, end](int read) {
      if (read != 20) return;
      // Long enough for the render to have caught up and to wait.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (end == End::kNoMemory) throw std::bad_alloc();
      render->loader().Cancel();
    };
    std::thread loading = LoadBeside(engine, script);
    const std::vector<double> played = PlayToEnd(engine, {});
    loading.join();
    EXPECT_FALSE(engine.Snapshot(1).loaded);
    EXPECT_EQ(engine.antidote.slot(0)->filled_bytes(), 0u);
    EXPECT_FALSE(engine.render->loader().HasPendingLoad());
    EXPECT_EQ(TestSource::live_count, 0);
    EXPECT_LT(played.size(), 2u * 80000);
  }
}

}  // namespace
}  // namespace axo::test
