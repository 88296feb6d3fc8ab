#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "test_engine.h"

namespace axo::test {
namespace {

// (playing, paused, ended) of the Track.
struct Flags {
  bool playing;
  bool paused;
  bool ended;
  bool operator==(const Flags&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Flags& f) {
  return out << "playing " << f.playing << " paused " << f.paused << " ended " << f.ended;
}

constexpr Flags kStopped{false, false, false};
constexpr Flags kRunning{true, false, false};
constexpr Flags kPaused{true, true, false};
constexpr Flags kEnded{true, false, true};

enum class From { kStopped, kRunning, kPaused, kEnded };
// Where the slot is after the commands: kHeard is the frame after the last one mixed.
enum class Where { kStart, kEnd, kKept, kSeekPoint, kHeard };

using Command = std::function<void(RenderSystem&)>;
const Command kPlay = [](RenderSystem& r) { r.Run({TrackAction::kPlay}); };
const Command kPlayReverse = [](RenderSystem& r) { r.Run({TrackAction::kPlayReverse}); };
const Command kStop = [](RenderSystem& r) { r.Run({TrackAction::kStop}); };
const Command kTogglePause = [](RenderSystem& r) { r.Run({TrackAction::kTogglePause}); };
const Command kCueDown = [](RenderSystem& r) { r.Run({TrackAction::kCue, 1}); };
const Command kCueUp = [](RenderSystem& r) { r.Run({TrackAction::kCue}); };
const Command kForwardDown = [](RenderSystem& r) { r.Run({TrackAction::kFastForward, 1}); };
const Command kForwardUp = [](RenderSystem& r) { r.Run({TrackAction::kFastForward}); };
const Command kRewindDown = [](RenderSystem& r) { r.Run({TrackAction::kFastRewind, 1}); };
const Command kRewindUp = [](RenderSystem& r) { r.Run({TrackAction::kFastRewind}); };
const Command kEject = [](RenderSystem& r) { r.Eject(1); };
const Command kRenderPass = [](RenderSystem& r) { r.RenderPass(); };
// Also the cue point.
const Command kSeek = [](RenderSystem& r) { r.Run({TrackAction::kSeekTo, 1.5}); };

constexpr size_t kFileFrames = 3000;  // 3 s at the test rate, so a block of 2048 frames leaves some
constexpr int kMixedFrames = 300;     // of the first block, before a running Track is used

// A fresh engine with a Stopped Track 1 brought to `from`.
std::unique_ptr<TestEngine> EngineAt(From from, const EngineSettings& settings = TestSettings()) {
  auto engine = std::make_unique<TestEngine>(settings);
  EXPECT_TRUE(engine->Load(1, Script(Constant(kFileFrames, 0.5, 0.5))));
  RenderSystem& render = *engine->render;
  if (from == From::kStopped) return engine;
  render.Run({TrackAction::kPlay});
  render.RenderPass();  // reads one block: the position is inside the file
  engine->Mix(kMixedFrames);
  if (from == From::kPaused) render.Run({TrackAction::kTogglePause});
  if (from != From::kEnded) return engine;
  // Drained in small steps, so the end is met with audio still queued.
  while (!engine->Snapshot(1).ended) {
    engine->Mix(100);
    render.RenderPass();
  }
  return engine;
}

TEST(Transport, CommandsMoveBetweenStatesByTheirRules) {
  struct Row {
    std::string name;
    From from;
    std::vector<Command> commands;
    Flags want;
    bool reverse;
    Where where;
  };
  const Row rows[] = {
      {"stopped play", From::kStopped, {kPlay}, kRunning, false, Where::kStart},
      {"stopped play reverse", From::kStopped, {kPlayReverse}, kRunning, true, Where::kEnd},
      {"stopped stop", From::kStopped, {kStop}, kStopped, false, Where::kStart},
      {"stopped pause", From::kStopped, {kTogglePause}, kPaused, false, Where::kStart},
      {"stopped cue down", From::kStopped, {kCueDown}, kRunning, false, Where::kStart},
      {"stopped cue down up", From::kStopped, {kCueDown, kCueUp}, kPaused, false, Where::kStart},
      {"stopped cue up alone", From::kStopped, {kCueUp}, kStopped, false, Where::kStart},
      {"stopped fast forward down", From::kStopped, {kForwardDown}, kRunning, false, Where::kStart},
      {"stopped fast forward down up",
       From::kStopped,
       {kForwardDown, kForwardUp},
       kPaused,
       false,
       Where::kStart},
      {"stopped fast rewind down", From::kStopped, {kRewindDown}, kRunning, true, Where::kStart},
      {"reverse fast forward down",
       From::kStopped,
       {kPlayReverse, kForwardDown},
       kRunning,
       false,
       Where::kEnd},
      {"reverse fast forward down up",
       From::kStopped,
       {kPlayReverse, kForwardDown, kForwardUp},
       kRunning,
       true,
       Where::kEnd},
      {"both scans, rewind let go first",
       From::kStopped,
       {kRewindDown, kForwardDown, kRewindUp},
       kRunning,
       false,
       Where::kStart},
      {"both scans, forward let go first",
       From::kStopped,
       {kRewindDown, kForwardDown, kForwardUp},
       kRunning,
       true,
       Where::kStart},
      {"both scans let go",
       From::kStopped,
       {kForwardDown, kRewindDown, kForwardUp, kRewindUp},
       kPaused,
       false,
       Where::kStart},
      {"cue held, stop, cue released",
       From::kStopped,
       {kCueDown, kStop, kCueUp},
       {false, true, false},
       false,
       Where::kStart},
      {"... then play only clears pause",
       From::kStopped,
       {kCueDown, kStop, kCueUp, kPlay},
       kStopped,
       false,
       Where::kStart},
      {"running play restarts", From::kRunning, {kPlay}, kRunning, false, Where::kStart},
      {"running play reverse restarts at the end",
       From::kRunning,
       {kPlayReverse},
       kRunning,
       true,
       Where::kEnd},
      {"running stop", From::kRunning, {kStop}, kStopped, false, Where::kStart},
      {"running pause", From::kRunning, {kTogglePause}, kPaused, false, Where::kKept},
      {"running cue goes to the cue point",
       From::kRunning,
       {kCueDown},
       kRunning,
       false,
       Where::kStart},
      {"seek, cue",
       From::kRunning,
       {kSeek, kCueDown, kCueUp, kCueDown},
       kRunning,
       false,
       Where::kSeekPoint},
      {"play clears the cue point",
       From::kRunning,
       {kSeek, kPlay, kCueDown},
       kRunning,
       false,
       Where::kStart},
      {"play reverse clears the cue point",
       From::kRunning,
       {kSeek, kPlayReverse, kCueDown},
       kRunning,
       true,
       Where::kStart},
      {"stop clears the cue point",
       From::kRunning,
       {kSeek, kStop, kCueDown},
       kRunning,
       false,
       Where::kStart},
      {"running fast rewind down", From::kRunning, {kRewindDown}, kRunning, true, Where::kKept},
      {"running fast rewind down up",
       From::kRunning,
       {kRewindDown, kRewindUp},
       kRunning,
       false,
       Where::kKept},
      {"running eject keeps it", From::kRunning, {kEject}, kRunning, false, Where::kKept},
      {"paused play resumes", From::kPaused, {kPlay}, kRunning, false, Where::kKept},
      // From the frame heard: the queue was rendered forwards.
      {"paused play reverse resumes backwards",
       From::kPaused,
       {kPlayReverse},
       kRunning,
       true,
       Where::kHeard},
      {"paused pause resumes", From::kPaused, {kTogglePause}, kRunning, false, Where::kKept},
      {"paused stop", From::kPaused, {kStop}, kStopped, false, Where::kStart},
      {"paused cue down resumes", From::kPaused, {kCueDown}, kRunning, false, Where::kKept},
      {"paused fast forward down up",
       From::kPaused,
       {kForwardDown, kForwardUp},
       kPaused,
       false,
       Where::kKept},
      {"paused eject keeps it", From::kPaused, {kEject}, kPaused, false, Where::kKept},
      {"ended play stays ended", From::kEnded, {kPlay}, kEnded, false, Where::kStart},
      {"ended play then a pass stops",
       From::kEnded,
       {kPlay, kRenderPass},
       kStopped,
       false,
       Where::kStart},
      {"ended stop", From::kEnded, {kStop}, kStopped, false, Where::kStart},
      {"ended cue down stays ended", From::kEnded, {kCueDown}, kEnded, false, Where::kStart},
      {"ended cue down up pauses", From::kEnded, {kCueDown, kCueUp}, kPaused, false, Where::kStart},
      {"ended eject keeps it", From::kEnded, {kEject}, kEnded, false, Where::kKept},
  };
  for (const Row& row : rows) {
    std::unique_ptr<TestEngine> engine = EngineAt(row.from);
    const AntidoteSlot& slot = *engine->antidote.slot(0);
    const uint64_t before = slot.read_pos();
    for (const Command& command : row.commands) command(*engine->render);
    const TrackSnapshot s = engine->Snapshot(1);
    ASSERT_TRUE(s.loaded) << row.name;
    EXPECT_EQ((Flags{s.playing, s.paused, s.ended}), row.want) << row.name;
    EXPECT_EQ(s.reverse, row.reverse) << row.name;
    const uint64_t want = row.where == Where::kStart   ? 0
                          : row.where == Where::kEnd   ? slot.filled_bytes()
                          : row.where == Where::kKept  ? before
                          : row.where == Where::kHeard ? kMixedFrames * 16
                                                       : 1500 * 16;
    EXPECT_EQ(slot.read_pos(), want) << row.name;
  }
}

TEST(Transport, EjectRemovesOnlyAStoppedTrack) {
  const std::pair<From, bool> rows[] = {{From::kStopped, true},
                                        {From::kRunning, false},
                                        {From::kPaused, false},
                                        {From::kEnded, false}};
  for (const auto& [from, removed] : rows) {
    std::unique_ptr<TestEngine> engine = EngineAt(from);
    engine->render->SetCurrentTrack(
        5);  // Eject names its number; the current track does not matter
    engine->render->Eject(1);
    EXPECT_EQ(engine->Snapshot(1).loaded, !removed) << static_cast<int>(from);
  }
}

TEST(Transport, FastScanSwapsInRatioFourAndRestoresTheSettings) {
  std::unique_ptr<TestEngine> engine = EngineAt(From::kRunning);
  RenderSystem& render = *engine->render;
  render.Run({TrackAction::kPitchUp});
  render.Run({TrackAction::kTempoDown, 1});
  render.Run({TrackAction::kFastForward, 1});
  TrackSnapshot s = engine->Snapshot(1);
  EXPECT_EQ(s.pitch, 4.0);
  EXPECT_EQ(s.tempo, 4.0);
  EXPECT_TRUE(s.fast_forward_held);
  render.Run({TrackAction::kFastForward, 1});  // a repeated press changes nothing
  render.Run({TrackAction::kFastForward});
  s = engine->Snapshot(1);
  EXPECT_DOUBLE_EQ(s.pitch, 1.1);
  EXPECT_DOUBLE_EQ(s.tempo, 0.99);
  EXPECT_FALSE(s.fast_forward_held);
  EXPECT_EQ(s.cue_position, s.position_seconds);

  // Both keys held at once: whichever is let go last brings the settings back.
  for (bool rewind_last : {false, true}) {
    render.Run({TrackAction::kFastRewind, 1});
    render.Run({TrackAction::kFastForward, 1});
    render.Run({TrackAction::kFastRewind, rewind_last ? 0.0 : 1.0});
    render.Run({TrackAction::kFastForward, rewind_last ? 1.0 : 0.0});
    EXPECT_EQ(engine->Snapshot(1).pitch, 4.0) << rewind_last;
    render.Run({TrackAction::kFastRewind});
    render.Run({TrackAction::kFastForward});
    s = engine->Snapshot(1);
    EXPECT_DOUBLE_EQ(s.pitch, 1.1) << rewind_last;
    EXPECT_DOUBLE_EQ(s.tempo, 0.99) << rewind_last;
  }
}

TEST(Transport, FlushingCommandsEmptyTheShifterAndFastScanDoesNot) {
  std::unique_ptr<TestEngine> engine = EngineAt(From::kRunning);
  StubPitchShifter* shifter = engine->last_shifter;
  const int clears = shifter->clears;
  engine->render->Run({TrackAction::kFastRewind, 1});
  engine->render->Run({TrackAction::kFastRewind});
  engine->render->Run({TrackAction::kToggleReverse});
  engine->render->Run({TrackAction::kSeekTo, 1.0});
  EXPECT_EQ(shifter->clears, clears);
  engine->render->Run({TrackAction::kPlay});
  EXPECT_EQ(shifter->clears, clears + 1);
}

TEST(Transport, PauseAndSeekSetTheCuePoint) {
  std::unique_ptr<TestEngine> engine = EngineAt(From::kRunning);
  RenderSystem& render = *engine->render;
  render.Run({TrackAction::kTogglePause});
  // The last frame heard, not the 2048 read.
  EXPECT_DOUBLE_EQ(engine->Snapshot(1).cue_position, kMixedFrames / 1000.0);
  render.Run({TrackAction::kSeekTo, 1.5});
  EXPECT_EQ(engine->Snapshot(1).cue_position, 1.5);
  EXPECT_EQ(engine->antidote.slot(0)->read_pos(), 1500u * 16);
  render.Run({TrackAction::kCue, 1});
  render.Run({TrackAction::kCue});
  EXPECT_EQ(engine->antidote.slot(0)->read_pos(), 1500u * 16);
}

// A paused deck's jog: each move from where the last one left it, within the file.
TEST(Transport, SeekByMovesAPausedDeckFromWhereItIsAndStopsAtTheEnds) {
  std::unique_ptr<TestEngine> engine = EngineAt(From::kRunning);
  RenderSystem& render = *engine->render;
  render.Run({TrackAction::kTogglePause});
  render.Run({TrackAction::kSeekTo, 1.5});
  render.Run({TrackAction::kSeekBy, 0.25});
  render.Run({TrackAction::kSeekBy, 0.25});
  EXPECT_EQ(engine->antidote.slot(0)->read_pos(), 2000u * 16);
  EXPECT_EQ(engine->Snapshot(1).cue_position, 2.0);
  render.Run({TrackAction::kSeekBy, -5});
  EXPECT_EQ(engine->antidote.slot(0)->read_pos(), 0u);
  render.Run({TrackAction::kSeekBy, 100});
  EXPECT_DOUBLE_EQ(engine->Snapshot(1).position_seconds, 3.0);
}

// The position shown is the audible one: the frame after the last one mixed, whatever was read
// ahead. A running Track seeks once its queue is heard; one that is not running at once.
TEST(Transport, PlayPositionIsTheLastFrameMixedWithinTheFile) {
  std::unique_ptr<TestEngine> engine = EngineAt(From::kStopped);
  RenderSystem& render = *engine->render;
  const auto position = [&] { return engine->Snapshot(1).position_seconds; };
  EXPECT_EQ(position(), 0.0);
  render.Run({TrackAction::kPlay});
  render.RenderPass();
  EXPECT_EQ(position(), 0.0);  // 2048 frames read, none heard
  engine->Mix(300);
  EXPECT_DOUBLE_EQ(position(), 0.3);
  render.Run({TrackAction::kSeekTo, 2.5});
  EXPECT_DOUBLE_EQ(position(), 0.3);
  engine->Mix(1748);
  EXPECT_DOUBLE_EQ(position(), 2.048);
  render.RenderPass();
  engine->Mix(100);
  EXPECT_DOUBLE_EQ(position(), 2.6);
  render.Run({TrackAction::kTogglePause});
  render.Run({TrackAction::kSeekTo, 1.25});
  EXPECT_DOUBLE_EQ(position(), 1.25);
  render.Run({TrackAction::kSeekTo, 100.0});
  EXPECT_DOUBLE_EQ(position(), 3.0);
  EXPECT_DOUBLE_EQ(engine->Snapshot(1).length_seconds, 3.0);

  // A file that said 1.2 s and held 1.5 s: the position stops at the length it said.
  SourceScript longer = Script(Constant(1500, 0.5, 0.5));
  longer.length = 1.2;
  ASSERT_TRUE(engine->Load(2, longer));
  render.Run({TrackAction::kSeekTo, 100.0});
  EXPECT_DOUBLE_EQ(engine->Snapshot(2).position_seconds, 1.2);
}

TEST(Transport, SteppedValuesUseTheirOwnStepsAndStayInRange) {
  // Steps that differ from each other, so that a command using another's step shows.
  EngineSettings settings = TestSettings();
  settings.shift_step = 0.2;
  settings.tempo_step = 0.3;
  settings.shift_altstep = 0.02;
  settings.tempo_altstep = 0.03;
  settings.volume_step_db = 1.5;
  using Step = std::function<void(RenderSystem&)>;
  struct Row {
    std::string name;
    Step prepare;
    Step step;
    std::function<double(const TrackSnapshot&)> value;
    double want;
  };
  const auto pitch = [](const TrackSnapshot& s) { return s.pitch; };
  const auto tempo = [](const TrackSnapshot& s) { return s.tempo; };
  const auto volume = [](const TrackSnapshot& s) { return s.volume_db; };
  const auto times = [](int n, Step f) {
    return [n, f](RenderSystem& r) {
      for (int i = 0; i < n; ++i) f(r);
    };
  };
  const Step pitch_up = [](RenderSystem& r) { r.Run({TrackAction::kPitchUp}); };
  const Step pitch_down = [](RenderSystem& r) { r.Run({TrackAction::kPitchDown}); };
  const Step tempo_up = [](RenderSystem& r) { r.Run({TrackAction::kTempoUp}); };
  const Step tempo_down = [](RenderSystem& r) { r.Run({TrackAction::kTempoDown}); };
  const Row rows[] = {
      {"pitch up", {}, pitch_up, pitch, 1.2},
      {"pitch down", {}, pitch_down, pitch, 0.8},
      {"pitch up alt",
       {},
       [](RenderSystem& r) {
         r.Run({TrackAction::kPitchUp, 1});
       },
       pitch,
       1.02},
      {"pitch down alt",
       {},
       [](RenderSystem& r) {
         r.Run({TrackAction::kPitchDown, 1});
       },
       pitch,
       0.98},
      {"pitch up stops at 4", times(15, pitch_up), pitch_up, pitch, 4.0},
      {"pitch down stops at 0.25", times(3, pitch_down), pitch_down, pitch, 0.25},
      {"tempo up", {}, tempo_up, tempo, 1.3},
      {"tempo down", {}, tempo_down, tempo, 0.7},
      {"tempo up alt",
       {},
       [](RenderSystem& r) {
         r.Run({TrackAction::kTempoUp, 1});
       },
       tempo,
       1.03},
      {"tempo down alt",
       {},
       [](RenderSystem& r) {
         r.Run({TrackAction::kTempoDown, 1});
       },
       tempo,
       0.97},
      {"tempo up stops at 4", times(10, tempo_up), tempo_up, tempo, 4.0},
      {"tempo down stops at 0.25", times(2, tempo_down), tempo_down, tempo, 0.25},
      {"reset pitch", pitch_up, [](RenderSystem& r) { r.Run({TrackAction::kResetPitchTempo}); },
       pitch, 1.0},
      {"reset tempo", tempo_up, [](RenderSystem& r) { r.Run({TrackAction::kResetPitchTempo}); },
       tempo, 1.0},
      {"volume -200",
       {},
       [](RenderSystem& r) {
         r.Run({TrackAction::kSetVolume, -200.0});
       },
       volume,
       -150.0},
      {"volume 3",
       {},
       [](RenderSystem& r) {
         r.Run({TrackAction::kSetVolume, 3.0});
       },
       volume,
       0.0},
      {"volume NaN ignored",
       [](RenderSystem& r) {
         r.Run({TrackAction::kSetVolume, -6.0});
       },
       [](RenderSystem& r) {
         r.Run({TrackAction::kSetVolume, std::nan("")});
       },
       volume, -6.0},
      {"volume step down",
       {},
       [](RenderSystem& r) {
         r.Run({TrackAction::kStepVolume, -1});
       },
       volume,
       -1.5},
      {"volume step up",
       [](RenderSystem& r) {
         r.Run({TrackAction::kSetVolume, -6.0});
       },
       [](RenderSystem& r) {
         r.Run({TrackAction::kStepVolume, 1});
       },
       volume, -4.5},
      {"volume step up at 0",
       {},
       [](RenderSystem& r) {
         r.Run({TrackAction::kStepVolume, 1});
       },
       volume,
       0.0},
      {"volume step down at -149",
       [](RenderSystem& r) {
         r.Run({TrackAction::kSetVolume, -149.0});
       },
       [](RenderSystem& r) {
         r.Run({TrackAction::kStepVolume, -1});
       },
       volume, -150.0},
      {"set pitch", pitch_up,
       [](RenderSystem& r) {
         r.Run({TrackAction::kSetPitch, 1.3});
       },
       pitch, 1.3},
      {"set pitch stops at 0.25",
       {},
       [](RenderSystem& r) {
         r.Run({TrackAction::kSetPitch, 0});
       },
       pitch,
       0.25},
      {"set tempo", tempo_up,
       [](RenderSystem& r) {
         r.Run({TrackAction::kSetTempo, 0.92});
       },
       tempo, 0.92},
      {"set tempo stops at 4",
       {},
       [](RenderSystem& r) {
         r.Run({TrackAction::kSetTempo, 9});
       },
       tempo,
       4.0},
      {"set tempo NaN ignored", tempo_up,
       [](RenderSystem& r) {
         r.Run({TrackAction::kSetTempo, std::nan("")});
       },
       tempo, 1.3},
  };
  for (const Row& row : rows) {
    std::unique_ptr<TestEngine> engine = EngineAt(From::kStopped, settings);
    if (row.prepare) row.prepare(*engine->render);
    row.step(*engine->render);
    EXPECT_DOUBLE_EQ(row.value(engine->Snapshot(1)), row.want) << row.name;
  }
}

TEST(Transport, CommandsWithoutATrackOrCurrentTrackDoNothing) {
  EXPECT_EQ(TestEngine().render->current_track(), 1);
  std::unique_ptr<TestEngine> engine = EngineAt(From::kStopped);
  RenderSystem& render = *engine->render;
  for (int current : {0, 7}) {
    render.SetCurrentTrack(current);
    render.Run({TrackAction::kPlay});
    render.Run({TrackAction::kTogglePause});
    render.Run({TrackAction::kSetVolume, -10.0});
    render.Run({TrackAction::kToggleRepeat});
    render.Run({TrackAction::kPitchUp});
    render.Run({TrackAction::kToggleHeadphones});
  }
  render.SetCurrentTrack(13);
  EXPECT_EQ(render.current_track(), 0);
  const TrackSnapshot s = engine->Snapshot(1);
  EXPECT_EQ((Flags{s.playing, s.paused, s.ended}), kStopped);
  EXPECT_EQ(s.volume_db, 0.0);
  EXPECT_FALSE(s.repeat);
  EXPECT_FALSE(s.headphones);
  EXPECT_EQ(s.pitch, 1.0);
}

// Each toggle flips its own flag, and only that one, whether the Track plays or not.
TEST(Transport, TogglesFlipTheirOwnFlag) {
  // (reverse, repeat, headphones) of the Track.
  const auto flags = [](const TrackSnapshot& s) {
    return std::make_tuple(s.reverse, s.repeat, s.headphones);
  };
  using Flags3 = std::tuple<bool, bool, bool>;
  const std::pair<TrackAction, Flags3> toggles[] = {
      {TrackAction::kToggleReverse, {true, false, false}},
      {TrackAction::kToggleRepeat, {false, true, false}},
      {TrackAction::kToggleHeadphones, {false, false, true}},
  };
  for (const auto& [action, once] : toggles) {
    for (From from : {From::kStopped, From::kRunning}) {
      std::unique_ptr<TestEngine> engine = EngineAt(from);
      engine->render->Run({action});
      EXPECT_EQ(flags(engine->Snapshot(1)), once) << static_cast<int>(action);
      engine->render->Run({action});
      EXPECT_EQ(flags(engine->Snapshot(1)), Flags3(false, false, false))
          << static_cast<int>(action);
    }
  }
}

// A command that names its track acts on that one, whichever is current; eject too.
TEST(Transport, ACommandNamingItsTrackLeavesTheCurrentOneAlone) {
  std::unique_ptr<TestEngine> engine = EngineAt(From::kStopped);
  RenderSystem& render = *engine->render;
  ASSERT_TRUE(engine->Load(2, Script(Constant(100, 0.1, 0.1))));
  render.SetCurrentTrack(1);
  render.Run({TrackAction::kPlay, 0, 2});
  render.Run({TrackAction::kSetVolume, -6, 2});
  EXPECT_TRUE(engine->Snapshot(2).playing);
  EXPECT_EQ(engine->Snapshot(2).volume_db, -6.0);
  EXPECT_FALSE(engine->Snapshot(1).playing);
  EXPECT_EQ(engine->Snapshot(1).volume_db, 0.0);
  render.Run({TrackAction::kEject, 0, 2});  // playing: kept
  render.Run({TrackAction::kEject, 0, 1});
  EXPECT_TRUE(engine->Snapshot(2).loaded);
  EXPECT_FALSE(engine->Snapshot(1).loaded);
  EXPECT_EQ(render.current_track(), 1);
  render.Run({TrackAction::kPlay, 0, 13});  // no such track: nothing
}

// What the mixer plays next: the read position less the frames queued, at the tempo they were
// made at (ahead of it backwards). The stub shifter makes 1 / tempo frames of each frame read.
TEST(Transport, NextMixPositionIsTheReadPositionLessTheQueue) {
  struct Row {
    const char* name;
    Command start;
    double tempo;
    int mixed;
    int64_t queued;
    double want;
  };
  const Row rows[] = {
      {"forward, nothing mixed", kPlay, 1.0, 0, 2048, 0.0},
      {"forward, 500 mixed", kPlay, 1.0, 500, 1548, 0.5},
      {"tempo 2, 100 mixed", kPlay, 2.0, 100, 924, 0.2},
      {"backwards, 500 mixed", kPlayReverse, 1.0, 500, 1548, 2.5},
  };
  for (const Row& row : rows) {
    std::unique_ptr<TestEngine> engine = EngineAt(From::kStopped);
    RenderSystem& render = *engine->render;
    render.Run({TrackAction::kSetTempo, row.tempo});
    row.start(render);
    render.RenderPass();
    if (row.mixed > 0) engine->Mix(row.mixed);
    const TrackSnapshot s = engine->Snapshot(1);
    EXPECT_EQ(s.queued_frames, row.queued) << row.name;
    EXPECT_NEAR(s.next_mix_position_seconds, row.want, 1e-12) << row.name;
  }
}

TEST(Transport, StopAllStopsAndRemovesEveryTrack) {
  std::unique_ptr<TestEngine> engine = EngineAt(From::kRunning);
  ASSERT_TRUE(engine->Load(4, Script(Constant(100, 0.1, 0.1))));
  engine->render->Run({TrackAction::kPlay});
  EXPECT_EQ(engine->render->FirstPlayingTrack(), 1);
  engine->render->StopAll();
  EXPECT_EQ(engine->render->track_count(), 0);
  EXPECT_EQ(engine->render->FirstPlayingTrack(), 0);
  EXPECT_EQ(StubPitchShifter::live_count, 0);
}

TEST(TrackMap, KeepsPairsSortedAndHandsBackWhatItReplacesOrRemoves) {
  const EngineSettings settings = TestSettings();
  const auto make = [&settings](int number) {
    return std::make_unique<Track>(number, nullptr, "", settings, EngineServices{});
  };
  TrackMap map;
  for (int number : {7, 2, 12, 5}) EXPECT_EQ(map.Insert(number, make(number)), nullptr);
  std::unique_ptr<Track> replacement = make(5);
  const Track* kept = replacement.get();
  const std::unique_ptr<Track> replaced = map.Insert(5, std::move(replacement));
  ASSERT_NE(replaced, nullptr);
  EXPECT_NE(replaced.get(), kept);
  EXPECT_EQ(map.Find(5), kept);
  std::vector<int> numbers;
  for (const auto& entry : map.entries()) numbers.push_back(entry.first);
  EXPECT_EQ(numbers, (std::vector<int>{2, 5, 7, 12}));
  EXPECT_EQ(map.Find(3), nullptr);
  EXPECT_EQ(map.Remove(3), nullptr);
  const std::unique_ptr<Track> removed = map.Remove(7);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->number(), 7);
  EXPECT_EQ(map.Find(7), nullptr);
  EXPECT_EQ(map.size(), 3u);
}

}  // namespace
}  // namespace axo::test
