#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <new>
#include <thread>

#include "engine/source_reader.h"
#include "test_engine.h"

namespace axo::test {
namespace {

using namespace std::chrono_literals;

// Holds a thread at a point until the test lets it go.
class Gate {
 public:
  void Wait() {
    std::unique_lock lock(mutex_);
    reached_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void AwaitArrival() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return reached_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false;
  bool open_ = false;
};

TEST(Load, MakesAStoppedTrackWithTheTagsOfTheFile) {
  for (bool repeat : {false, true}) {
    EngineSettings settings = TestSettings();
    settings.track_repeat = repeat;
    TestEngine engine(settings);
    ASSERT_TRUE(engine.Load(3, Script(Constant(1500, 0.5, 0.5))));
    const TrackSnapshot s = engine.Snapshot(3);
    EXPECT_EQ(s.title, "Title of test");
    EXPECT_EQ(s.artist, "Artist of test");
    EXPECT_EQ(s.path, "/music/track3.flac");
    EXPECT_EQ(s.repeat, repeat);
    EXPECT_FALSE(s.playing);
    EXPECT_TRUE(s.complete);
    EXPECT_DOUBLE_EQ(s.length_seconds, 1.5);
    EXPECT_FALSE(engine.render->loader().HasPendingLoad());
    EXPECT_EQ(engine.render->loader().progress(), 100);
    EXPECT_EQ(TestSource::live_count, 0);
  }
}

// A file whose audio ends clearly before the length it states (one cut short by a copy that
// stopped) shows the length it holds and carries a note saying so; one a frame short, or longer
// than stated, carries none.
TEST(Load, AFileCutShortShowsTheLengthItHoldsAndSaysSo) {
  struct Case {
    double stated;
    size_t frames;  // at the test rate of 1000 Hz
    double length;
    const char* note;
  };
  const Case cases[] = {
      {240.0, 5573, 5.573, "the audio ends after 5.573 s of the 240.000 s the file states"},
      {240.0, 240000, 240.0, ""},
      {3.0, 2990, 2.99, ""},  // a hundredth short: within one frame of the format
      {1.2, 1500, 1.2, ""},   // longer than stated plays as stated
      {2.0, 0, 0.0, "the file holds no audio it can play"},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    SourceScript script = Script(Constant(c.frames, 0.5, 0.5));
    script.sample_rate = 1000.0;
    script.length = c.stated;
    ASSERT_TRUE(engine.Load(1, script)) << c.stated;
    const TrackSnapshot s = engine.Snapshot(1);
    EXPECT_DOUBLE_EQ(s.length_seconds, c.length) << c.stated << " s, " << c.frames;
    EXPECT_EQ(s.load_note, c.note) << c.stated << " s, " << c.frames;
  }
}

TEST(Load, WithoutATagReaderTitleAndArtistAreEmpty) {
  TestEngine engine;
  engine.with_tags = false;
  ASSERT_TRUE(engine.Load(1, Script(Constant(100, 0.5, 0.5))));
  EXPECT_EQ(engine.Snapshot(1).title, "");
  EXPECT_EQ(engine.Snapshot(1).artist, "");
}

TEST(Load, ProgressFollowsEveryBlockRead) {
  TestEngine engine;
  SourceScript script = Script(Constant(10000, 0.5, 0.5));
  script.sample_rate = 1000.0;  // 10 s, read one second (2000 doubles) at a time
  script.chunk = 2000;
  std::vector<int> seen;
  RenderSystem* render = engine.render.get();
  script.before_read = [render, &seen](int) { seen.push_back(render->loader().progress()); };
  ASSERT_TRUE(engine.Load(1, script));
  EXPECT_EQ(seen, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST(Load, APlayingOrPausedTrackIsNotReplaced) {
  for (bool pause : {false, true}) {
    TestEngine engine;
    ASSERT_TRUE(engine.Load(1, Script(Constant(1500, 0.5, 0.5))));
    engine.render->Run({TrackAction::kPlay});
    if (pause) engine.render->Run({TrackAction::kTogglePause});
    engine.AddFile("/music/other.flac", Script(Constant(10, 0.1, 0.1)));
    engine.render->loader().LoadFile("/music/other.flac");
    EXPECT_FALSE(engine.render->loader().HasPendingLoad());
    EXPECT_EQ(engine.Snapshot(1).path, "/music/track1.flac");
  }
}

TEST(Load, AFileThatDoesNotOpenKeepsTheTrack) {
  for (bool loaded : {true, false}) {
    TestEngine engine;
    if (loaded) ASSERT_TRUE(engine.Load(1, Script(Constant(1500, 0.5, 0.5))));
    EXPECT_EQ(engine.render->loader().LoadFile("/music/unknown.xyz"),
              TrackLoader::LoadResult::kCannotOpen);
    EXPECT_FALSE(engine.render->loader().HasPendingLoad());
    EXPECT_EQ(engine.Snapshot(1).loaded, loaded);
    if (loaded) EXPECT_EQ(engine.Snapshot(1).path, "/music/track1.flac");
  }
}

TEST(Load, TheStoppedTrackGivesWayOnlyOnceTheNewFileHasOpened) {
  TestEngine engine;
  ASSERT_TRUE(engine.Load(1, Script(Constant(1500, 0.5, 0.5))));
  engine.AddFile("/music/other.flac", Script(Constant(10, 0.1, 0.1)));
  bool loaded_while_opening = false;
  engine.before_open = [&] { loaded_while_opening = engine.Snapshot(1).loaded; };
  EXPECT_EQ(engine.render->loader().LoadFile("/music/other.flac"),
            TrackLoader::LoadResult::kLoading);
  EXPECT_TRUE(loaded_while_opening);
  EXPECT_FALSE(engine.Snapshot(1).loaded);  // gone while the new file loads
  engine.render->loader().Step();
  EXPECT_EQ(engine.Snapshot(1).path, "/music/other.flac");
}

TEST(Load, ATrackStartedWhileTheFileOpensIsKept) {
  TestEngine engine;
  ASSERT_TRUE(engine.Load(1, Script(Constant(1500, 0.5, 0.5))));
  engine.AddFile("/music/other.flac", Script(Constant(10, 0.1, 0.1)));
  engine.before_open = [&] { engine.render->Run({TrackAction::kPlay}); };
  EXPECT_EQ(engine.render->loader().LoadFile("/music/other.flac"),
            TrackLoader::LoadResult::kRefused);
  EXPECT_FALSE(engine.render->loader().HasPendingLoad());
  EXPECT_EQ(engine.Snapshot(1).path, "/music/track1.flac");
  EXPECT_EQ(TestSource::live_count, 0);
}

TEST(Load, CancelLeavesTheNumberEmptyAndTheSlotReset) {
  TestEngine engine;
  SourceScript script = Script(Constant(10000, 0.5, 0.5));
  script.chunk = 1000;
  RenderSystem* render = engine.render.get();
  script.before_read = [render](int read) {
    if (read == 3) render->loader().Cancel();
  };
  EXPECT_FALSE(engine.Load(2, script));
  const AntidoteSlot& slot = *engine.antidote.slot(1);
  EXPECT_EQ(slot.filled_bytes(), 0u);
  EXPECT_FALSE(slot.complete());
  EXPECT_FALSE(engine.render->loader().cancel_requested());
  EXPECT_FALSE(engine.render->loader().HasPendingLoad());
  EXPECT_EQ(TestSource::live_count, 0);
}

// Memory that cannot be had while a file loads fails that load only: the number stays empty, the
// slot is reset and the next load works.
TEST(Load, AnAllocationFailureFailsOnlyThatLoad) {
  TestEngine engine;
  SourceScript script = Script(Constant(10000, 0.5, 0.5));
  script.chunk = 1000;
  script.before_read = [](int read) {
    if (read == 3) throw std::bad_alloc();
  };
  EXPECT_FALSE(engine.Load(2, script));
  EXPECT_EQ(engine.antidote.slot(1)->filled_bytes(), 0u);
  EXPECT_FALSE(engine.render->loader().HasPendingLoad());
  EXPECT_EQ(TestSource::live_count, 0);
  EXPECT_TRUE(engine.Load(2, Script(Constant(1000, 0.5, 0.5))));
}

TEST(Load, TheTrackNumberTravelsWithThePendingSource) {
  TestEngine engine;
  engine.AddFile("/music/a.flac", Script(Constant(100, 0.5, 0.5)));
  engine.render->SetCurrentTrack(3);
  engine.render->loader().LoadFile("/music/a.flac");
  EXPECT_EQ(engine.render->loader().pending_track(), 3);
  engine.render->SetCurrentTrack(5);  // typed while the file opens
  engine.render->loader().Step();
  EXPECT_TRUE(engine.Snapshot(3).loaded);
  EXPECT_FALSE(engine.Snapshot(5).loaded);
  EXPECT_EQ(engine.antidote.slot(4)->filled_bytes(), 0u);
}

TEST(Load, OneLoadAtATime) {
  TestEngine engine;
  engine.AddFile("/music/a.flac", Script(Constant(100, 0.5, 0.5)));
  engine.AddFile("/music/b.flac", Script(Constant(100, 0.5, 0.5)));
  engine.render->SetCurrentTrack(1);
  engine.render->loader().LoadFile("/music/a.flac");
  engine.render->SetCurrentTrack(2);
  engine.render->loader().LoadFile("/music/b.flac");
  EXPECT_EQ(engine.render->loader().pending_track(), 1);
  engine.render->loader().Step();
  EXPECT_EQ(engine.render->track_count(), 1);
  EXPECT_EQ(TestSource::live_count, 0);
}

// A LoadFile from another thread while the first one's file is still opening: refused without
// opening its file, and the first load goes on as if alone.
TEST(Load, ASecondLoadWhileTheFirstFileOpensIsRefused) {
  TestEngine engine;
  engine.AddFile("/music/a.flac", Script(Constant(100, 0.5, 0.5)));
  engine.AddFile("/music/b.flac", Script(Constant(100, 0.5, 0.5)));
  Gate opening;
  std::atomic<int> opens{0};
  engine.before_open = [&] {
    if (opens++ == 0) opening.Wait();
  };
  TrackLoader& loader = engine.render->loader();
  TrackLoader::LoadResult first = TrackLoader::LoadResult::kRefused;
  std::thread ui([&] { first = loader.LoadFile("/music/a.flac"); });
  opening.AwaitArrival();
  engine.render->SetCurrentTrack(2);
  EXPECT_EQ(loader.LoadFile("/music/b.flac"), TrackLoader::LoadResult::kRefused);
  opening.Open();
  ui.join();
  EXPECT_EQ(first, TrackLoader::LoadResult::kLoading);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(loader.pending_track(), 1);
  loader.Step();
  EXPECT_EQ(engine.Snapshot(1).path, "/music/a.flac");
  EXPECT_EQ(engine.render->track_count(), 1);
  EXPECT_EQ(TestSource::live_count, 0);
}

TEST(Load, CanLoadNeedsTheThreadsAndAFreeCurrentTrack) {
  TestEngine engine;
  ASSERT_TRUE(engine.Load(1, Script(Constant(1500, 0.5, 0.5))));
  RenderSystem& render = *engine.render;
  EXPECT_FALSE(render.loader().CanLoad());  // nothing would ever read the pending source
  render.StartThreads();
  EXPECT_TRUE(render.loader().CanLoad());
  render.Run({TrackAction::kPlay});
  EXPECT_FALSE(render.loader().CanLoad());
  render.SetCurrentTrack(2);
  EXPECT_TRUE(render.loader().CanLoad());
  render.SetCurrentTrack(0);
  EXPECT_FALSE(render.loader().CanLoad());
  render.StopThreads();
  EXPECT_FALSE(render.loader().CanLoad());
}

TEST(Load, ANewLoadClearsAStaleCancel) {
  TestEngine engine;
  engine.render->loader().Cancel();  // the dialog's cancel came after the last load had ended
  ASSERT_TRUE(engine.Load(1, Script(Constant(100, 0.5, 0.5))));
}

TEST(Load, PercentageCountsWholeSeconds) {
  struct Case {
    double position;
    double length;
    int percent;
  };
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{89.9, 90.5, 98}, {0.0, 90.5, 0}, {90.5, 90.5, 100}, {200.0, 90.5, 100},
                        {0.3, 0.5, 60},   {5.0, 0.0, 0},  {5.0, -3.0, 0},    {nan, 10.0, 0},
                        {5.0, nan, 0},    {5.0, inf, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(LoadPercent(c.position, c.length), c.percent) << c.position << " " << c.length;
}

TEST(Load, MisbehavingSourcesLeaveAConsistentSlotAndNoNaN) {
  struct Case {
    std::string name;
    SourceScript script;
    size_t frames;  // stored
  };
  std::vector<double> with_nan = Constant(3000, 0.5, 0.5);
  with_nan[10] = std::nan("");
  with_nan[11] = std::numeric_limits<double>::infinity();
  with_nan[12] = -std::numeric_limits<double>::infinity();
  std::vector<Case> cases;
  const auto add = [&cases](std::string name, SourceScript script, size_t frames) {
    cases.push_back({std::move(name), std::move(script), frames});
  };
  SourceScript odd = Script(Constant(3000, 0.5, 0.5));
  odd.odd_chunks = true;
  odd.chunk = 333;
  add("odd counts", odd, 3000);
  SourceScript overshoot = Script(Constant(3000, 0.5, 0.5));
  overshoot.chunk = 100;
  overshoot.overshoot = 50000;
  // Each of the 60 reads claims more than the buffer holds: it counts as a full buffer.
  add("counts beyond the buffer", overshoot, 60 * 2048);
  SourceScript negative = Script(Constant(3000, 0.5, 0.5));
  negative.chunk = 1000;
  negative.negative_after = 2;
  add("negative count", negative, 1000);
  for (double length : {-7.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e300, 0.1}) {
    SourceScript script = Script(Constant(3000, 0.5, 0.5));
    script.length = length;
    add("length " + std::to_string(length), script, 3000);
  }
  SourceScript early = Script(Constant(3000, 0.5, 0.5));
  early.length = 10.0;
  add("stops before its announced length", early, 3000);
  add("NaN and infinite samples", Script(with_nan), 3000);
  add("empty", Script({}), 0);
  for (Case& c : cases) {
    TestEngine engine;
    ASSERT_TRUE(engine.Load(1, c.script)) << c.name;
    const AntidoteSlot& slot = *engine.antidote.slot(0);
    EXPECT_EQ(slot.filled_bytes(), c.frames * 16) << c.name;
    EXPECT_EQ(slot.filled_bytes() % 16, 0u) << c.name;
    EXPECT_GE(static_cast<double>(slot.capacity_bytes()), static_cast<double>(slot.filled_bytes()))
        << c.name;
    EXPECT_TRUE(std::isfinite(slot.length_seconds())) << c.name;
    engine.render->Run({TrackAction::kPlay});
    for (int step = 0; step < 10; ++step) {
      engine.render->RenderPass();
      for (double v : engine.Mix(500)) ASSERT_TRUE(std::isfinite(v)) << c.name;
    }
  }
}

TEST(Load, AZeroSampleRateLoadsNothing) {
  EngineSettings settings = TestSettings();
  settings.sample_rate = 0.0;
  TestEngine engine(settings);
  EXPECT_FALSE(engine.Load(1, Script(Constant(100, 0.5, 0.5))));
  EXPECT_FALSE(engine.render->loader().HasPendingLoad());
  EXPECT_EQ(TestSource::live_count, 0);
}

// A deck that plays on while another one opens and reads a file: the render thread is never
// held up by either, so the playing deck's audio never drops out.
TEST(Load, PlayingDecksDoNotDropOutWhileAnotherLoads) {
  EngineSettings settings = TestSettings();
  settings.sample_rate = 44100.0;
  settings.render_sleep_ms = 5;
  settings.buffer_ms = 300;  // each wait below is far longer: a held-up render thread would show
  Gate opening;
  Gate reading;
  TestEngine engine(settings);
  ASSERT_TRUE(engine.Load(1, Script(Constant(44100, 0.5, 0.5))));
  engine.render->Run({TrackAction::kToggleRepeat});
  engine.render->Run({TrackAction::kPlay});
  SourceScript script = Script(Constant(44100, 0.25, 0.25));
  script.before_read = [&reading](int read) {
    if (read == 1) reading.Wait();  // inside the load step, disk_lock held
  };
  engine.AddFile("/music/slow.flac", script);
  engine.before_open = [&opening] { opening.Wait(); };
  RenderSystem& render = *engine.render;
  render.StartThreads();

  // Mixes about `ms` of audio at the pace of a device; counts the frames of deck 1 that were
  // missing.
  const auto missing_while_mixing = [&engine](int ms) {
    int missing = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      const std::vector<double> out = engine.Mix(441);
      for (size_t i = 0; i < out.size(); i += 2) missing += out[i] != 0.5;
      std::this_thread::sleep_for(10ms);
    }
    return missing;
  };
  std::this_thread::sleep_for(50ms);  // the render thread primes the queue
  EXPECT_EQ(missing_while_mixing(100), 0);

  std::thread loader([&render] {
    render.SetCurrentTrack(2);
    render.loader().LoadFile("/music/slow.flac");
  });
  opening.AwaitArrival();
  EXPECT_EQ(missing_while_mixing(800), 0) << "while the file opens";
  opening.Open();
  loader.join();
  reading.AwaitArrival();
  EXPECT_EQ(missing_while_mixing(800), 0) << "while the disk I/O thread reads it";
  reading.Open();
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (!engine.Snapshot(2).loaded && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(engine.Snapshot(2).loaded);
  render.StopThreads();
}

TEST(Threads, StopPromptlyEvenWithLongSleeps) {
  EngineSettings settings = TestSettings();
  settings.render_sleep_ms = 60000;
  settings.disk_sleep_ms = 60000;
  TestEngine engine(settings);
  engine.render->StartThreads();
  std::this_thread::sleep_for(20ms);  // both are asleep by now
  const auto start = std::chrono::steady_clock::now();
  engine.render->StopThreads();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_FALSE(engine.render->threads_running());
}

}  // namespace
}  // namespace axo::test
