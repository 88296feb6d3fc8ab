// The render pass on a crew of helper threads against the same pass on one thread: every mixed
// sample the same, every job run once, under both sanitizers.
#include "engine/render_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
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

// Three decks of their own sounds and tempos, played to their ends.
std::vector<double> Mixed(RenderCrew* crew) {
  TestEngine engine;
  RenderSystem& render = *engine.render;
  const double tempos[] = {1.0, 0.5, 2.0};
  for (int number = 1; number <= 3; ++number) {
    const std::vector<double> sound = Frames(
        6000, [number](size_t i) { return std::sin(0.01 * number * static_cast<double>(i)); },
        [number](size_t i) { return 0.1 * number; });
    EXPECT_TRUE(engine.Load(number, Script(sound)));
    render.Run({TrackAction::kSetTempo, tempos[number - 1], number});
    render.Run({TrackAction::kPlay, 0, number});
  }
  std::vector<double> heard;
  while (render.FirstPlayingTrack() != 0) {
    if (crew != nullptr) {
      render.RenderPass(*crew);
    } else {
      render.RenderPass();
    }
    const std::vector<double> out = engine.Mix(150);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  return heard;
}

TEST(RenderCrew, APassOnTheCrewMixesWhatAPassOnOneThreadMixes) {
  const std::vector<double> alone = Mixed(nullptr);
  ASSERT_GT(alone.size(), 2u * 12000);
  for (int helpers : {1, 2}) {
    RenderCrew crew(Cores(helpers));
    EXPECT_EQ(Mixed(&crew), alone) << helpers << " helpers";
  }
}

}  // namespace
}  // namespace axo::test
