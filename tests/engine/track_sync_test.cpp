// Beat-matching on two decks through the render pass and the mixing callback, at the test rate
// of 1000 frames per second with the stub shifter (which moves through its input at exactly the
// tempo): a beat of 120 BPM is 500 frames, and where a deck is heard is its snapshot's position.
#include <gtest/gtest.h>

#include <cmath>

#include "test_engine.h"

namespace axo::test {
namespace {

constexpr size_t kFileFrames = 60000;  // 60 s

class TwoDecks : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto number = [](size_t i) { return static_cast<double>(i); };
    for (int deck : {1, 2})
      ASSERT_TRUE(engine_.Load(deck, Script(Frames(kFileFrames, number, number))));
  }

  void Run(int deck, TrackAction action, double value = 0) {
    engine_.render->Run({action, value, deck});
  }
  void Grid(int deck, double bpm, double first_beat) {
    Run(deck, TrackAction::kSetBpm, bpm);
    Run(deck, TrackAction::kSetFirstBeat, first_beat);
  }
  // Mixes `frames` frames in callbacks of 50, a render pass before each.
  void Mix(int frames) {
    for (; frames > 0; frames -= 50) {
      engine_.render->RenderPass();
      engine_.Mix(std::min(frames, 50));
    }
  }
  TrackSnapshot Snapshot(int deck) const { return engine_.Snapshot(deck); }
  double Tempo(int deck) const { return Snapshot(deck).tempo; }
  // How far deck 2's beat lies from deck 1's nearest as both are heard now, in deck 1's beats
  // (deck 2 beating `multiple` times to each).
  double BeatGap(const BeatGrid& deck1, const BeatGrid& deck2, double multiple = 1) const {
    const double beat1 = (Snapshot(1).position_seconds - deck1.first_beat_seconds) * deck1.bpm / 60;
    const double beat2 = (Snapshot(2).position_seconds - deck2.first_beat_seconds) * deck2.bpm / 60;
    const double period = std::min(1.0, multiple);
    const double gap = beat2 - multiple * beat1;
    return (gap - period * std::round(gap / period)) / multiple;
  }

  TestEngine engine_;
};

TEST_F(TwoDecks, SyncMatchesTheLeadersTempoAndBeatsAndFollowsItsChanges) {
  const BeatGrid grid1{120, 0.0}, grid2{126, 0.23};
  Grid(1, grid1.bpm, grid1.first_beat_seconds);
  Grid(2, grid2.bpm, grid2.first_beat_seconds);
  Run(1, TrackAction::kPlay);
  Mix(1000);
  Run(2, TrackAction::kPlay);
  Mix(1370);
  Run(2, TrackAction::kSync);
  EXPECT_DOUBLE_EQ(Tempo(2), 120.0 / 126);
  EXPECT_TRUE(Snapshot(2).synced);
  Mix(2000);
  EXPECT_NEAR(BeatGap(grid1, grid2), 0.0, 0.003);
  {
    SCOPED_TRACE("the leader's tempo changes: the next pass follows it, beats and all");
    Run(1, TrackAction::kSetTempo, 1.03);
    engine_.render->RenderPass();
    EXPECT_DOUBLE_EQ(Tempo(2), 1.03 * 120 / 126);
    Mix(3000);
    EXPECT_NEAR(BeatGap(grid1, grid2), 0.0, 0.003);
  }
  {
    SCOPED_TRACE("the leader stops: the deck keeps its tempo");
    Run(1, TrackAction::kStop);
    Mix(500);
    EXPECT_DOUBLE_EQ(Tempo(2), 1.03 * 120 / 126);
    EXPECT_TRUE(Snapshot(2).synced);
  }
  {
    SCOPED_TRACE("its tempo touched by hand: it follows no more");
    Run(1, TrackAction::kPlay);
    Run(2, TrackAction::kTempoUp, 2);
    EXPECT_FALSE(Snapshot(2).synced);
    Run(1, TrackAction::kSetTempo, 0.9);
    Mix(500);
    EXPECT_DOUBLE_EQ(Tempo(2), 1.03 * 120 / 126 + 0.001);
  }
}

TEST_F(TwoDecks, ADeckSyncedWhileStoppedMeetsTheBeatAsItStarts) {
  const BeatGrid grid1{120, 0.1}, grid2{61, 0.05};  // deck 2 plays at 60, half deck 1's 120
  Grid(1, grid1.bpm, grid1.first_beat_seconds);
  Grid(2, grid2.bpm, grid2.first_beat_seconds);
  Run(1, TrackAction::kPlay);
  Mix(3330);
  Run(2, TrackAction::kSync);
  EXPECT_DOUBLE_EQ(Tempo(2), 60.0 / 61);
  Mix(1210);
  Run(2, TrackAction::kPlay);
  Mix(2000);
  // One deck 2 beat to two of deck 1's.
  EXPECT_NEAR(BeatGap(grid1, grid2, 0.5), 0.0, 0.003);
}

TEST_F(TwoDecks, WithoutALeaderOrAGridNothingChanges) {
  struct Case {
    const char* name;
    bool leader_plays;
    bool own_grid;
    const char* note;
  };
  const Case cases[] = {
      {"no leader", false, true, "SYNC: no playing deck with a beat grid"},
      {"no grid", true, false, "SYNC: this track has no beat grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid(1, 120, 0);
    Grid(2, c.own_grid ? 126 : 0, 0);
    Run(1, c.leader_plays ? TrackAction::kPlay : TrackAction::kStop);
    Run(2, TrackAction::kSetTempo, 1.01);
    Run(2, TrackAction::kSync);
    EXPECT_DOUBLE_EQ(Tempo(2), 1.01);
    EXPECT_FALSE(Snapshot(2).synced);
    EXPECT_EQ(Snapshot(2).sync_note, c.note);
    Run(2, TrackAction::kTempoReset);
    EXPECT_EQ(Snapshot(2).sync_note, "");
    EXPECT_DOUBLE_EQ(Tempo(2), 1.0);
  }
}

TEST_F(TwoDecks, NudgesMoveTheDeckAndLeaveItsTempo) {
  Run(1, TrackAction::kPlay);
  Run(2, TrackAction::kPlay);
  Mix(1000);
  // Seconds of the track deck 2 moves through per second of output over the next `seconds`.
  const auto rate = [&](int seconds) {
    const double from = Snapshot(2).position_seconds;
    Mix(1000 * seconds);
    return (Snapshot(2).position_seconds - from) / seconds;
  };
  for (const double direction : {1.0, -1.0}) {
    SCOPED_TRACE(direction > 0 ? "once on" : "once back");
    const double before = Snapshot(2).position_seconds - Snapshot(1).position_seconds;
    Run(2, TrackAction::kNudgeOnce, direction);
    Mix(5000);
    const double after = Snapshot(2).position_seconds - Snapshot(1).position_seconds;
    EXPECT_NEAR(after - before, direction * Track::kNudgeSeconds, 0.0011);
  }
  for (const TrackAction held : {TrackAction::kNudgeFaster, TrackAction::kNudgeSlower}) {
    SCOPED_TRACE(held == TrackAction::kNudgeFaster ? "held faster" : "held slower");
    Run(2, held, 1);
    Mix(3000);  // what was queued before plays out
    EXPECT_NEAR(rate(4), held == TrackAction::kNudgeFaster ? 1.04 : 0.96, 0.002);
    Run(2, held, 0);
    Mix(3000);
    EXPECT_NEAR(rate(4), 1.0, 0.002);
    EXPECT_EQ(Tempo(2), 1.0);
  }
}

TEST_F(TwoDecks, TapsGiveAGridAndTheOctaveKeysFixIt) {
  Run(1, TrackAction::kPlay);
  Mix(1000);
  for (int tap = 0; tap < 3; ++tap) {
    Run(1, TrackAction::kTap);
    Mix(500);
  }
  EXPECT_FALSE(Snapshot(1).tempo_key.grid) << "three taps are not enough";
  Run(1, TrackAction::kTap);
  ASSERT_TRUE(Snapshot(1).tempo_key.grid);
  EXPECT_NEAR(Snapshot(1).tempo_key.grid->bpm, 120, 1e-9);
  EXPECT_EQ(Snapshot(1).grid_edits, 1u);
  Run(1, TrackAction::kScaleBpm, 2);
  EXPECT_NEAR(Snapshot(1).tempo_key.grid->bpm, 240, 1e-9);
  Run(1, TrackAction::kScaleBpm, 0.5);
  EXPECT_NEAR(Snapshot(1).tempo_key.grid->bpm, 120, 1e-9);
  {
    SCOPED_TRACE("a grid it did not tap is not tapped over");
    Grid(2, 128, 0);
    Run(2, TrackAction::kPlay);
    for (int tap = 0; tap < 5; ++tap) {
      Run(2, TrackAction::kTap);
      Mix(500);
    }
    EXPECT_EQ(Snapshot(2).bpm, 128);
  }
}

}  // namespace
}  // namespace axo::test
