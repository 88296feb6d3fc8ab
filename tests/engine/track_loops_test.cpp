// Hot cues and loops through the render pass and the mixing callback, on a file whose every frame
// holds its own number, with the stub shifter at tempo 1 (which hands frames through): the mixed
// output then names exactly which frames played, and in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "test_engine.h"

namespace axo::test {
namespace {

using Played = std::vector<double>;

constexpr size_t kFileFrames = 3000;  // 3 s at the test rate of 1000 frames per second

// Frames from .. to - 1 (backwards when to < from), as the left channel holds them.
Played Ramp(int from, int to) {
  Played frames;
  for (int f = from; f != to; f += from < to ? 1 : -1) frames.push_back(from < to ? f : f - 1);
  return frames;
}

Played Then(Played a, const Played& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class LoopDeck {
 public:
  LoopDeck() {
    const auto number = [](size_t i) { return static_cast<double>(i); };
    EXPECT_TRUE(engine_.Load(1, Script(Frames(kFileFrames, number, number))));
  }

  void Run(TrackAction action, double value = 0) { engine_.render->Run({action, value}); }
  void SetHotCues(uint64_t load, const Track::HotCues& cues, const std::string& note) {
    engine_.render->SetHotCues(1, load, cues, note);
  }
  TrackSnapshot Snapshot() const { return engine_.Snapshot(1); }

  void RenderPass() { engine_.render->RenderPass(); }
  // One mix of `frames` frames, without a pass; its left channel.
  Played MixOnly(int frames) {
    const std::vector<double> mixed = engine_.Mix(frames);
    Played out;
    for (int f = 0; f < frames; ++f) out.push_back(mixed[2 * f]);
    return out;
  }

  // Mixes `frames` frames in small callbacks, a render pass before each; their left channel.
  Played Mix(int frames) {
    Played out;
    while (frames > 0) {
      const int step = std::min(frames, 50);
      engine_.render->RenderPass();
      const std::vector<double> mixed = engine_.Mix(step);
      for (int f = 0; f < step; ++f) out.push_back(mixed[2 * f]);
      frames -= step;
    }
    return out;
  }

 private:
  TestEngine engine_;
};

TEST(TrackLoops, LoopsRepeatTheirFramesExactly) {
  // Played from 0, loop in at 400, out at 900: loops [400, 900).
  const auto looping = [] {
    auto deck = std::make_unique<LoopDeck>();
    deck->Run(TrackAction::kPlay);
    deck->Mix(400);
    deck->Run(TrackAction::kLoopIn);
    deck->Mix(500);
    deck->Run(TrackAction::kLoopOut);
    return deck;
  };
  {
    SCOPED_TRACE("loop out goes back to loop in at once, and every pass is the same frames");
    const auto looped = looping();
    LoopDeck& deck = *looped;
    EXPECT_EQ(deck.Mix(1200), Then(Then(Ramp(400, 900), Ramp(400, 900)), Ramp(400, 600)));
    EXPECT_TRUE(deck.Snapshot().looping);
    EXPECT_EQ(deck.Snapshot().loop_beats, 0);  // no grid: a loop by time
  }
  {
    SCOPED_TRACE("a quarter beat, shorter than a render block, from the nearest beat");
    LoopDeck deck;
    deck.Run(TrackAction::kSetBpm, 120);  // beats every 500 frames from 0
    deck.Run(TrackAction::kToggleQuantize);
    deck.Run(TrackAction::kPlay);
    deck.Mix(480);
    deck.Run(TrackAction::kBeatLoop, 0.25);
    Played want;
    for (int pass = 0; pass < 8; ++pass) want = Then(want, Ramp(500, 625));
    EXPECT_EQ(deck.Mix(1000), Then(Ramp(480, 500), Played(want.begin(), want.end() - 20)));
    EXPECT_EQ(deck.Snapshot().loop_beats, 0.25);
  }
  {
    SCOPED_TRACE("halved behind the audible frame: on from where it falls in the half");
    const auto looped = looping();
    LoopDeck& deck = *looped;
    deck.Mix(400);                      // heard: 800
    deck.Run(TrackAction::kLoopHalve);  // [400, 650): 800 falls on 550
    EXPECT_EQ(deck.Mix(400), Then(Then(Ramp(550, 650), Ramp(400, 650)), Ramp(400, 450)));
  }
  {
    SCOPED_TRACE("leaving with the seam already rendered: on past the end, no repeat");
    const auto looped = looping();
    LoopDeck& deck = *looped;
    deck.Mix(450);  // heard: 850, the start rendered after 899
    deck.Run(TrackAction::kLoopToggle);
    EXPECT_EQ(deck.Mix(300), Ramp(850, 1150));
    EXPECT_FALSE(deck.Snapshot().looping);
    deck.Run(TrackAction::kLoopToggle);  // heard 1150, past the end: no reloop
    EXPECT_FALSE(deck.Snapshot().looping);
  }
  {
    SCOPED_TRACE("a loop to past the end of the file stops at its end and keeps looping");
    LoopDeck deck;
    deck.Run(TrackAction::kSetBpm, 120);
    deck.Run(TrackAction::kPlay);
    deck.Mix(2500);
    deck.Run(TrackAction::kBeatLoop, 4);
    EXPECT_EQ(deck.Mix(1200), Then(Then(Ramp(2500, 3000), Ramp(2500, 3000)), Ramp(2500, 2700)));
    EXPECT_TRUE(deck.Snapshot().playing);
  }
  {
    SCOPED_TRACE("reverse play loops backwards");
    const auto looped = looping();
    LoopDeck& deck = *looped;
    deck.Mix(100);  // heard: 500
    deck.Run(TrackAction::kToggleReverse);
    const Played played = deck.Mix(2000);
    // What was queued plays out forwards; then down to 400 and on from 899.
    const Played want_seam = {401, 400, 899, 898};
    EXPECT_NE(std::search(played.begin(), played.end(), want_seam.begin(), want_seam.end()),
              played.end());
    for (double frame : played) ASSERT_TRUE(frame >= 400 && frame < 900) << frame;
  }
  {
    SCOPED_TRACE("turned backwards at the start of a loop from 0: on from its end");
    LoopDeck deck;
    deck.Run(TrackAction::kLoopIn);  // stopped: at 0
    deck.Run(TrackAction::kPlay);
    deck.Mix(2048);
    deck.Run(TrackAction::kLoopOut);  // [0, 2048), one block: each read ends at the seam
    deck.Mix(100);
    deck.Run(TrackAction::kToggleReverse);
    const Played played = deck.Mix(6000);
    EXPECT_TRUE(deck.Snapshot().playing);
    EXPECT_FALSE(deck.Snapshot().ended);
    const Played seam = {1, 0, 2047, 2046};
    EXPECT_NE(std::search(played.begin(), played.end(), seam.begin(), seam.end()), played.end());
  }
}

TEST(TrackLoops, TheNextMixPositionIsTheFrameMixedNextAcrossTheSeam) {
  // Loops [400, 900): passes render ahead over the seam while the mixer is still before it.
  LoopDeck deck;
  deck.Run(TrackAction::kPlay);
  deck.Mix(400);
  deck.Run(TrackAction::kLoopIn);
  deck.Mix(500);
  deck.Run(TrackAction::kLoopOut);
  for (int step = 0; step < 60; ++step) {
    deck.RenderPass();
    const double next = deck.Snapshot().next_mix_position_seconds * 1000.0;
    const Played mixed = deck.MixOnly(37);
    ASSERT_NEAR(next, mixed.front(), 1e-6) << "step " << step;
  }
}

TEST(TrackLoops, BeatLoopsNeedAGrid) {
  LoopDeck deck;
  deck.Run(TrackAction::kPlay);
  deck.Mix(400);
  deck.Run(TrackAction::kBeatLoop, 4);
  EXPECT_FALSE(deck.Snapshot().looping);
  EXPECT_EQ(deck.Mix(300), Ramp(400, 700));
}

TEST(TrackLoops, HotCuesSetJumpSaveLoopsAndClear) {
  LoopDeck deck;
  deck.Run(TrackAction::kPlay);
  deck.Mix(300);
  deck.Run(TrackAction::kHotCue, 1);  // set at 300
  EXPECT_EQ(deck.Snapshot().hot_cue_seconds[0], 0.3);
  deck.Mix(900);
  deck.Run(TrackAction::kHotCue, 1);  // jump: 300 is the next frame mixed, none early or late
  EXPECT_EQ(deck.Mix(200), Ramp(300, 500));

  // Stopped, a jump leaves the deck standing at the cue, paused; playing goes on from there.
  deck.Run(TrackAction::kStop);
  deck.Run(TrackAction::kHotCue, 1);
  EXPECT_TRUE(deck.Snapshot().paused);
  EXPECT_EQ(deck.Mix(100), Played(100, 0.0));
  deck.Run(TrackAction::kTogglePause);
  EXPECT_EQ(deck.Mix(100), Ramp(300, 400));

  // Set while looping, a hot cue saves the loop; a jump to it loops again from anywhere.
  deck.Run(TrackAction::kLoopIn);
  deck.Mix(200);
  deck.Run(TrackAction::kLoopOut);  // [400, 600)
  deck.Run(TrackAction::kHotCue, 2);
  EXPECT_EQ(deck.Snapshot().hot_cue_loop_end_seconds[1], 0.6);
  deck.Run(TrackAction::kLoopToggle);
  deck.Mix(1000);
  deck.Run(TrackAction::kHotCue, 2);
  EXPECT_EQ(deck.Mix(500), Then(Then(Ramp(400, 600), Ramp(400, 600)), Ramp(400, 500)));

  // A plain cue outside the loop leaves it.
  deck.Run(TrackAction::kHotCue, 1);
  EXPECT_FALSE(deck.Snapshot().looping);
  EXPECT_EQ(deck.Mix(400), Ramp(300, 700));

  deck.Run(TrackAction::kHotCueClear, 1);
  EXPECT_EQ(deck.Snapshot().hot_cue_seconds[0], -1);
  deck.Run(TrackAction::kHotCue, 9);  // no such cue
  deck.Run(TrackAction::kHotCue, 0);
  EXPECT_EQ(deck.Mix(100), Ramp(700, 800));
}

// Cues from the store reach the load they were found for, never a later one; those that do not fit
// the file are left unset.
TEST(TrackLoops, SavedCuesComeToTheirOwnLoad) {
  LoopDeck deck;
  const uint64_t load = deck.Snapshot().load_generation;
  Track::HotCues cues{};
  cues[0] = {true, 300, {}};
  cues[1] = {true, 400, {400, 600, 0}};  // a saved loop
  cues[2] = {true, 3500, {}};            // past the end of 3000 frames
  cues[3] = {true, 500, {700, 900, 0}};  // a loop that does not start at its cue
  deck.Run(TrackAction::kPlay);
  deck.SetHotCues(load + 1, cues, "from another load");
  EXPECT_EQ(deck.Snapshot().hot_cue_seconds[0], -1);
  deck.SetHotCues(load, cues, "2 cues dropped");
  const TrackSnapshot track = deck.Snapshot();
  EXPECT_EQ(track.hot_cue_seconds[0], 0.3);
  EXPECT_EQ(track.hot_cue_loop_end_seconds[1], 0.6);
  EXPECT_EQ(track.hot_cue_seconds[2], -1);
  EXPECT_EQ(track.hot_cue_seconds[3], -1);
  EXPECT_EQ(track.cue_note, "2 cues dropped");
  deck.Mix(100);
  deck.Run(TrackAction::kHotCue, 2);
  EXPECT_EQ(deck.Mix(300), Then(Ramp(400, 600), Ramp(400, 500)));
  EXPECT_EQ(deck.Snapshot().cue_note, "");  // seen once a cue key is pressed
}

TEST(TrackLoops, QuantizeSnapsHotCuesToTheGrid) {
  LoopDeck deck;
  deck.Run(TrackAction::kSetBpm, 120);
  deck.Run(TrackAction::kSetFirstBeat, 0.1);  // beats at 100, 600, 1100
  deck.Run(TrackAction::kPlay);
  deck.Mix(380);
  deck.Run(TrackAction::kHotCue, 1);
  deck.Run(TrackAction::kToggleQuantize);
  deck.Run(TrackAction::kHotCue, 2);
  const TrackSnapshot snapshot = deck.Snapshot();
  EXPECT_EQ(snapshot.hot_cue_seconds[0], 0.38);
  EXPECT_EQ(snapshot.hot_cue_seconds[1], 0.6);
  EXPECT_TRUE(snapshot.quantize);
  EXPECT_EQ(snapshot.bpm, 120);
}

// Any mix of the cue, loop and transport commands, at any moment: every frame mixed is one of the
// file's, whole, and the loop and the cues stay inside the file.
TEST(TrackLoops, AnyCommandsAtAnyMomentKeepToTheFile) {
  const TrackCommand commands[] = {
      {TrackAction::kHotCue, 1},      {TrackAction::kHotCue, 2},
      {TrackAction::kHotCueClear, 1}, {TrackAction::kLoopIn},
      {TrackAction::kLoopOut},        {TrackAction::kLoopToggle},
      {TrackAction::kBeatLoop, 0.25}, {TrackAction::kBeatLoop, 4},
      {TrackAction::kLoopHalve},      {TrackAction::kLoopDouble},
      {TrackAction::kToggleQuantize}, {TrackAction::kSetBpm, 137},
      {TrackAction::kSetBpm, 0},      {TrackAction::kToggleReverse},
      {TrackAction::kPlay},           {TrackAction::kPlayReverse},
      {TrackAction::kTogglePause},    {TrackAction::kStop},
      {TrackAction::kSeekTo, 2.9},    {TrackAction::kCue, 1},
      {TrackAction::kCue, 0},         {TrackAction::kToggleRepeat},
  };
  LoopDeck deck;
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  for (int step = 0; step < 3000; ++step) {
    const TrackCommand& command = commands[next(std::size(commands))];
    deck.Run(command.action, command.value);
    for (double frame : deck.Mix(static_cast<int>(next(300)))) {
      ASSERT_TRUE(frame >= 0 && frame < kFileFrames && frame == std::floor(frame))
          << frame << " at step " << step;
    }
    const TrackSnapshot track = deck.Snapshot();
    ASSERT_LE(track.loop_end_seconds, 3.0);
    ASSERT_GE(track.loop_start_seconds, 0.0);
    for (double cue : track.hot_cue_seconds) ASSERT_LE(cue, 3.0);
  }
}

}  // namespace
}  // namespace axo::test
