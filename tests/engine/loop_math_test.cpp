// The hot cue and loop arithmetic on tables, at 1000 frames per second so that a beat of 120 BPM
// is 500 frames and every figure can be read off.
#include "engine/loop_math.h"

#include <gtest/gtest.h>

#include <ostream>

namespace axo {

std::ostream& operator<<(std::ostream& out, const LoopSpan& loop) {
  return out << "[" << loop.start << ", " << loop.end << ") beats " << loop.beats;
}

namespace {

constexpr double kRate = 1000.0;
constexpr int64_t kLength = 10000;  // frames of the track
const BeatGrid kGrid{120.0, 0.1};   // beats at 100, 600, 1100, ...
const BeatGrid kNoGrid{};

TEST(LoopMath, QuantizeSnapsToTheNearestBeatOnlyWithAGrid) {
  struct Row {
    const char* name;
    BeatGrid grid;
    bool quantize;
    int64_t frame;
    int64_t want;
  };
  const Row rows[] = {
      {"off", kGrid, false, 349, 349},
      {"just before half way goes back", kGrid, true, 349, 100},
      {"past half way goes on", kGrid, true, 351, 600},
      {"on a beat stays", kGrid, true, 1100, 1100},
      {"before the first beat, the first beat", kGrid, true, 0, 100},
      {"a beat before the start is clamped to 0", BeatGrid{120.0, 0.4}, true, 0, 0},
      {"near the end, a beat past it is clamped", kGrid, true, 9990, kLength},
      {"without a grid the frame stays", kNoGrid, true, 349, 349},
      {"a grid of 0 BPM is none", BeatGrid{0.0, 0.0}, true, 349, 349},
      {"a fractional beat length rounds to the nearest frame", BeatGrid{128.0, 0.0}, true, 470,
       469},  // 468.75 frames
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SnappedFrame(row.grid, kRate, row.quantize, row.frame, kLength), row.want);
  }
}

TEST(LoopMath, BeatLoopsOnAndOffTheGridAndAtTheEnd) {
  struct Row {
    const char* name;
    BeatGrid grid;
    int64_t frame;
    double beats;
    bool quantize;
    LoopSpan want;
  };
  const Row rows[] = {
      {"4 beats from the position", kGrid, 700, 4, false, {700, 2700, 4}},
      {"4 beats from the nearest beat", kGrid, 700, 4, true, {600, 2600, 4}},
      {"1/4 beat, shorter than a render block", kGrid, 600, 0.25, true, {600, 725, 0.25}},
      {"16 beats", kGrid, 100, 16, true, {100, 8100, 16}},
      {"past the end stops at the end and is no whole number of beats",
       kGrid,
       8600,
       4,
       true,
       {8600, kLength, 0}},
      {"at the very end nothing is left", kGrid, kLength, 1, false, {}},
      {"no grid, no beat loop", kNoGrid, 700, 4, false, {}},
      {"too many beats", kGrid, 700, 128, false, {}},
      {"too few beats", kGrid, 700, 1.0 / 64, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(BeatLoop(row.grid, kRate, row.frame, row.beats, row.quantize, kLength), row.want);
  }
}

TEST(LoopMath, ManualLoopsCountTheirBeatsWhenTheGridMakesThemWhole) {
  struct Row {
    const char* name;
    BeatGrid grid;
    int64_t in, out;
    LoopSpan want;
  };
  const Row rows[] = {
      {"two beats", kGrid, 600, 1600, {600, 1600, 2}},
      {"a frame off still counts", kGrid, 600, 1601, {600, 1601, 2}},
      {"not on the grid", kGrid, 600, 1450, {600, 1450, 0}},
      {"by time, without a grid", kNoGrid, 600, 1600, {600, 1600, 0}},
      {"out before in", kGrid, 1600, 600, {}},
      {"shorter than the shortest loop", kNoGrid, 600, 600 + kMinLoopFrames - 1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ManualLoop(row.grid, kRate, row.in, row.out), row.want);
  }
}

TEST(LoopMath, HalveAndDoubleKeepTheStartAndStopAtTheirLimits) {
  struct Row {
    const char* name;
    BeatGrid grid;
    LoopSpan loop;
    LoopSpan halved, doubled;
  };
  const Row rows[] = {
      {"4 beats", kGrid, {600, 2600, 4}, {600, 1600, 2}, {600, 4600, 8}},
      // 1/8 beat is 62.5 frames: on the grid the lengths come from the beats, not halved frames.
      {"1/4 beat", kGrid, {600, 725, 0.25}, {600, 663, 0.125}, {600, 850, 0.5}},
      {"the shortest beats do not halve",
       BeatGrid{30.0, 0.0},
       {0, 63, kMinLoopBeats},
       {0, 63, kMinLoopBeats},
       {0, 125, 2 * kMinLoopBeats}},
      {"by time", kNoGrid, {600, 1301, 0}, {600, 950, 0}, {600, 2002, 0}},
      {"by time, too short to halve", kNoGrid, {600, 650, 0}, {600, 650, 0}, {600, 700, 0}},
      {"doubling past the end does nothing",
       kGrid,
       {6100, 9100, 6},
       {6100, 7600, 3},
       {6100, 9100, 6}},
      {"64 beats do not double", BeatGrid{960.0, 0.0}, {0, 4000, 64}, {0, 2000, 32}, {0, 4000, 64}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HalvedLoop(row.grid, kRate, row.loop), row.halved);
    EXPECT_EQ(DoubledLoop(row.grid, kRate, row.loop, kLength), row.doubled);
  }
}

TEST(LoopMath, SeamsForwardsAndBackwards) {
  const LoopSpan loop{1000, 1500, 1};
  struct Row {
    const char* name;
    int64_t frame;
    bool backwards;
    int64_t to_seam;
  };
  const Row rows[] = {
      {"inside, forwards", 1200, false, 300},
      {"before the loop, forwards through its start", 400, false, 1100},
      {"at the end, forwards: at the seam", 1500, false, 0},
      {"past the end, forwards", 1501, false, -1},
      {"inside, backwards", 1200, true, 200},
      {"after the loop, backwards through its end", 1800, true, 800},
      {"at the start, backwards: at the seam", 1000, true, 0},
      {"before the start, backwards", 999, true, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FramesToSeam(loop, row.frame, row.backwards), row.to_seam);
  }
  EXPECT_EQ(FramesToSeam(LoopSpan{}, 10, false), -1);
}

TEST(LoopMath, ASetOrChangedLoopKeepsWhatWasRenderedOnlyWhenItFits) {
  const LoopSpan loop{1000, 1500, 1};
  struct Row {
    const char* name;
    int64_t audible, ahead;
    bool backwards;
    bool cuts;
    int64_t resume;
  };
  const Row rows[] = {
      {"well inside", 1100, 200, false, false, 1100},
      {"rendered up to the end", 1300, 200, false, true, 1300},
      {"the loop ahead, rendered into it", 800, 300, false, false, 800},
      {"heard at the end (loop out)", 1500, 200, false, true, 1000},
      {"heard beyond the end (halved)", 1620, 200, false, true, 1120},
      {"backwards, well inside", 1400, 200, true, false, 1400},
      {"backwards, rendered down to the start", 1150, 200, true, true, 1150},
      {"backwards, heard at the start", 1000, 200, true, true, 1500},
      {"backwards, heard before the start", 900, 200, true, true, 1400},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LoopCutsRenderedAudio(loop, row.audible, row.ahead, row.backwards), row.cuts);
    EXPECT_EQ(ResumeFrame(loop, row.audible, row.backwards), row.resume);
  }
  EXPECT_EQ(WrappedIntoLoop(loop, 2700), 1200);
  EXPECT_EQ(WrappedIntoLoop(loop, 700), 1200);
}

}  // namespace
}  // namespace axo
