// The render pass on a crew of helper threads against the same pass on one thread, and the pass
// beside the mix against the pass after it: every mixed sample the same, every job run once,
// under both sanitizers.
#include "engine/render_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "test_engine.h"

namespace axo::test {
namespace {

std::vector<CoreLease> Cores(int count) {
  std::vector<CoreLease> cores;
  for (int i = 0; i < count; ++i) cores.push_back(CoreBudget::Shared().Own());
  return cores;
}

TEST(RenderCrew, RunsEveryJobOnceEachRun) {
  for (int helpers : {0, 1, 3}) {
    RenderCrew crew(Cores(helpers));
    EXPECT_EQ(crew.helpers(), helpers);
    for (int count : {0, 1, 2, 7, 64}) {
      for (int run = 0; run < 50; ++run) {
        std::vector<std::atomic<int>> calls(static_cast<size_t>(count));
        crew.Run(count, [&](int i) { calls[static_cast<size_t>(i)].fetch_add(1); });
        for (int i = 0; i < count; ++i)
          ASSERT_EQ(calls[static_cast<size_t>(i)].load(), 1)
              << helpers << " helpers, job " << i << " of " << count;
      }
    }
  }
}

enum class Passes { kOneThread, kCrew, kBesideTheMix };

// Three decks of their own sounds and tempos, played to their ends in mixes of 150 frames, two of
// them changing tempo on the way (what was queued before plays at the old one). `beside` counts
// the passes that ran beside their mix.
std::vector<double> Mixed(Passes passes, RenderCrew* crew = nullptr, int* beside = nullptr) {
  TestEngine engine;
  RenderSystem& render = *engine.render;
  render.SetOfflineMix(passes == Passes::kBesideTheMix);
  const double tempos[] = {1.0, 0.5, 2.0};
  for (int number = 1; number <= 3; ++number) {
    const std::vector<double> sound = Frames(
        6000, [number](size_t i) { return std::sin(0.01 * number * static_cast<double>(i)); },
        [number](size_t i) { return 0.1 * number; });
    EXPECT_TRUE(engine.Load(number, Script(sound)));
    render.Run({TrackAction::kSetTempo, tempos[number - 1], number});
    render.Run({TrackAction::kPlay, 0, number});
  }
  const auto pass = [&] {
    if (passes == Passes::kOneThread) {
      render.RenderPass();
    } else {
      render.RenderPass(*crew);
    }
  };
  std::vector<double> heard;
  pass();
  for (int mixes = 0; render.FirstPlayingTrack() != 0; ++mixes) {
    if (mixes == 10) render.Run({TrackAction::kSetTempo, 1.5, 1});
    if (mixes == 25) render.Run({TrackAction::kSetTempo, 0.75, 3});
    std::vector<double> out;
    if (passes == Passes::kBesideTheMix &&
        render.RenderPassBeside(*crew, 150, [&] { out = engine.Mix(150); })) {
      ++*beside;
    } else {
      out = engine.Mix(150);
      pass();
    }
    heard.insert(heard.end(), out.begin(), out.end());
  }
  return heard;
}

TEST(RenderCrew, APassOnTheCrewMixesWhatAPassOnOneThreadMixes) {
  const std::vector<double> alone = Mixed(Passes::kOneThread);
  // All of the slowest deck: 6000 frames at half speed.
  ASSERT_GE(alone.size(), 2u * 12000);
  for (int helpers : {1, 2, 3}) {
    RenderCrew crew(Cores(helpers));
    EXPECT_EQ(Mixed(Passes::kCrew, &crew), alone) << helpers << " helpers";
    // Until the first deck ends, every pass can run beside; from then on only once it stopped.
    int beside = 0;
    EXPECT_EQ(Mixed(Passes::kBesideTheMix, &crew, &beside), alone) << helpers << " helpers";
    EXPECT_GT(beside, 6000 / 2 / 150) << helpers << " helpers";
  }
}

TEST(RenderCrew, APassThatWouldHangOnTheMixDoesNotRunBesideIt) {
  struct Case {
    const char* name;
    int frames;  // of the mix
    std::function<void(TestEngine&, RenderSystem&)> set_up;
  };
  const Case cases[] = {
      {"a mix longer than a queue holds", 1000000, [](TestEngine&, RenderSystem&) {}},
      {"a moving deck has ended (the pass would stop it)", 10,
       [](TestEngine& engine, RenderSystem& render) {
         render.Run({TrackAction::kSetTempo, 4.0, 1});
         while (!engine.Snapshot(1).ended) {
           engine.Mix(10);
           render.RenderPass();
         }
       }},
      {"a follower has its leader's tempo change to take up", 10,
       [](TestEngine&, RenderSystem& render) {
         for (int deck : {1, 2}) render.Run({TrackAction::kSetBpm, 120, deck});
         render.Run({TrackAction::kSync, 0, 2});
         render.Run({TrackAction::kSetTempo, 1.05, 1});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine engine;
    RenderSystem& render = *engine.render;
    for (int deck : {1, 2}) {
      ASSERT_TRUE(engine.Load(deck, Script(Constant(2000, 0.25, 0.25))));
      render.Run({TrackAction::kPlay, 0, deck});
    }
    render.RenderPass();
    c.set_up(engine, render);
    const TrackSnapshot before = engine.Snapshot(2);
    RenderCrew crew(Cores(1));
    bool mixed = false;
    EXPECT_FALSE(render.RenderPassBeside(crew, c.frames, [&] { mixed = true; }));
    EXPECT_FALSE(mixed);
    const TrackSnapshot after = engine.Snapshot(2);
    EXPECT_EQ(after.queued_frames, before.queued_frames);
    EXPECT_EQ(after.tempo, before.tempo);
  }
}

}  // namespace
}  // namespace axo::test
