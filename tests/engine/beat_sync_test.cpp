// The beat-matching arithmetic on tables, at 1000 frames per second so that a beat of 120 BPM is
// 500 frames and every figure can be read off.
#include "engine/beat_sync.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/tap_tempo.h"

namespace axo {
namespace {

constexpr double kRate = 1000.0;

TEST(BeatSync, TheLeaderIsTheMovingDeckWithAGridStartedFirst) {
  struct Row {
    const char* name;
    std::vector<LeaderCandidate> decks;
    int follower;
    int want;
  };
  const Row rows[] = {
      {"the earliest start leads",
       {{1, true, true, 7}, {2, true, true, 3}, {3, true, true, 5}},
       1,
       2},
      {"the follower itself is left out", {{1, true, true, 7}, {2, true, true, 3}}, 2, 1},
      {"a stopped or paused deck does not lead", {{1, false, true, 1}, {2, true, true, 4}}, 3, 2},
      {"a deck without a grid does not lead", {{1, true, false, 1}, {2, true, true, 4}}, 3, 2},
      {"no other moving deck: none", {{1, false, true, 1}, {2, true, true, 2}}, 2, 0},
      {"no decks: none", {}, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ChooseLeader(row.decks, row.follower), row.want);
  }
}

TEST(BeatSync, TheTempoMatchesTheLeaderInTheNearestOctave) {
  struct Row {
    double follower_bpm;
    double leader_bpm;
    double tempo;
    double multiple;
  };
  const Row rows[] = {
      {126, 120, 120.0 / 126, 1},  // the same octave
      {87, 174, 1, 0.5},           // half the leader's
      {174, 87, 1, 2},             // double it
      {100, 140, 1.4, 1},          // 1.4 asks less than 0.7
      {100, 145, 0.725, 0.5},      // 0.725 less than 1.45
      {0, 120, 0, 1},              // no grid
      {120, 0, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.follower_bpm << " to " << row.leader_bpm);
    const TempoMatch match = MatchTempo(row.follower_bpm, row.leader_bpm);
    EXPECT_DOUBLE_EQ(match.tempo, row.tempo);
    EXPECT_EQ(match.multiple, row.multiple);
  }
}

TEST(BeatSync, ThePhaseShiftIsUnderHalfABeatAndItsSignSaysWhichWay) {
  const BeatGrid leader_grid{120.0, 0.1};  // beats at 100, 600, 1100, ...
  const BeatGrid follower_grid{120.0, 0.0};
  // The leader hears beat 2 (frame 1100) as the queues run out.
  const DeckMotion leader{1100, 0, 1, leader_grid};
  struct Row {
    const char* name;
    DeckMotion follower;
    double multiple;
    double want;
  };
  const Row rows[] = {
      {"on the beat: no move", {1100, 0, 1, {120.0, 0.1}}, 1, 0},
      {"200 past its beat: back 200", {1200, 0, 1, follower_grid}, 1, -200},
      {"200 before its beat: on 200", {1300, 0, 1, follower_grid}, 1, 200},
      {"half a beat either way: back", {1250, 0, 1, follower_grid}, 1, -250},
      {"a longer queue is heard later", {1200, 100, 1, follower_grid}, 1, -100},
      // Beats every 1000 frames: half a leader's beat is the most it moves.
      {"beating half as fast, to either leader beat", {1400, 0, 1, {60.0, 0.0}}, 0.5, 100},
      {"beating twice as fast", {1300, 0, 1, {240.0, 0.0}}, 2, -50},
      {"without a grid: no move", {1200, 0, 1, {}}, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(PhaseShiftFrames(leader, row.follower, row.multiple, kRate), row.want, 1e-9);
  }
  EXPECT_EQ(PhaseShiftFrames({1100, 0, 1, {}}, {1200, 0, 1, follower_grid}, 1, kRate), 0.0);
  // The leader reads frame 1000 (0.2 beat before its beat) 100 frames on; by then the follower
  // has moved on 50 at half speed, to 0.4 of a beat past its own.
  EXPECT_NEAR(
      PhaseShiftFrames({1000, 100, 1, leader_grid}, {1150, 0, 0.5, follower_grid}, 1, kRate), 200,
      1e-9);
  EXPECT_DOUBLE_EQ(MatchingBeatFrames(follower_grid, 1, kRate), 500);
  EXPECT_DOUBLE_EQ(MatchingBeatFrames({60.0, 0.0}, 0.5, kRate), 500);
}

TEST(TapTempo, TheMeanOfTheLastTapsFromTheFourthOn) {
  struct Row {
    const char* name;
    std::vector<double> taps;
    double bpm;  // 0: no grid
    double first_beat;
  };
  const Row rows[] = {
      {"three taps are not enough", {1.0, 1.5, 2.0}, 0, 0},
      {"four taps at 120", {1.0, 1.5, 2.0, 2.5}, 120, 0},
      {"uneven taps: their mean, and the grid nearest them", {1.1, 1.65, 2.05, 2.6}, 120, 0.1},
      {"a pause over 2 s starts again", {1.0, 1.5, 2.0, 4.1, 4.6, 5.1}, 0, 0},
      {"a tap back in time starts again", {5.0, 5.5, 6.0, 1.0, 1.5, 2.0, 2.5}, 120, 0},
      {"only the last eight count",
       {0.0, 0.6, 1.2, 1.8, 2.3, 2.8, 3.3, 3.8, 4.3, 4.8, 5.3},
       120,
       0.3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TapTempo taps;
    for (const double at : row.taps) taps.Tap(at);
    const BeatGrid grid = taps.Grid();
    if (row.bpm == 0) {
      EXPECT_FALSE(HasBeats(grid));
      continue;
    }
    EXPECT_NEAR(grid.bpm, row.bpm, 1e-9);
    EXPECT_NEAR(grid.first_beat_seconds, row.first_beat, 1e-9);
  }
}

}  // namespace
}  // namespace axo
