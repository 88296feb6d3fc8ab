// Fitting one grid to beat lists as a tracker leaves them: jittered, with a stretch that lost the
// phase, with gaps and extra beats.
#include "analysis/grid_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace axo::analysis {
namespace {

struct BeatList {
  const char* name;
  double bpm;
  double first_beat;
  int beats;
  double jitter_seconds = 0.0;  // each beat moved by up to this much, either way
  double lost_share = 0.0;      // the first beats of the list off the grid ...
  double lost_by = 0.0;         // ... by this share of a period
  int gap_from = -1;            // beats gap_from .. gap_from + 8 missing
  int extra_every = 0;          // a beat half way after every so many beats
};

std::vector<double> Beats(const BeatList& list) {
  const double period = 60.0 / list.bpm;
  uint32_t seed = 12345;
  const auto jitter = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (static_cast<double>(seed >> 8) / (1 << 24) * 2 - 1) * list.jitter_seconds;
  };
  std::vector<double> beats;
  for (int n = 0; n < list.beats; ++n) {
    if (n >= list.gap_from && n < list.gap_from + 8) continue;
    const bool lost = n < list.lost_share * list.beats;
    beats.push_back(list.first_beat + (n + (lost ? list.lost_by : 0.0)) * period + jitter());
    if (list.extra_every > 0 && n % list.extra_every == list.extra_every - 1)
      beats.push_back(beats.back() + period / 2);
  }
  return beats;
}

// The distance of `t` from the nearest line of a grid, in seconds.
double OffGrid(double t, double anchor, double period) {
  const double offset = std::fmod(t - anchor, period);
  return std::min(std::abs(offset), period - std::abs(offset));
}

class FitConstantGridTest : public ::testing::TestWithParam<BeatList> {};

TEST_P(FitConstantGridTest, FindsTheTempoAndPhase) {
  const BeatList& list = GetParam();
  const std::optional<GridFit> fit = FitConstantGrid(Beats(list));
  ASSERT_TRUE(fit);
  EXPECT_NEAR(60.0 / fit->period_seconds, list.bpm, 0.02);
  EXPECT_LT(OffGrid(list.first_beat, fit->anchor_seconds, fit->period_seconds), 0.003);
  // The lost stretch and the extra beats are the beats off the grid.
  const double expected_share = (1.0 - list.lost_share) * (list.extra_every > 0 ? 0.9 : 1.0);
  EXPECT_NEAR(fit->on_grid_share(), expected_share, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FitConstantGridTest,
    ::testing::Values(BeatList{"Exact", 120.0, 0.0, 200},
                      BeatList{"JitteredNonInteger", 123.7, 0.25, 300, 0.008},
                      BeatList{"FastWithIntroOffThePhase", 174.0, 0.1, 400, 0.004, 0.25, 0.5},
                      BeatList{"SlowWithIntroOffThePhase", 87.0, 1.2, 160, 0.004, 0.3, 0.33},
                      BeatList{"Gap", 128.0, 0.0, 200, 0.003, 0.0, 0.0, 90},
                      BeatList{"ExtraBeats", 140.0, 0.05, 250, 0.003, 0.0, 0.0, -1, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FitConstantGrid, NeedsEightBeats) {
  EXPECT_FALSE(FitConstantGrid({}));
  EXPECT_FALSE(FitConstantGrid({0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0}));
  EXPECT_TRUE(FitConstantGrid({0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5}));
}

TEST(FitConstantGrid, BeatsWithoutATempoLieOffAnyGrid) {
  std::vector<double> beats;
  uint32_t seed = 7;
  double t = 0.0;
  for (int i = 0; i < 200; ++i) {
    seed = seed * 1664525u + 1013904223u;
    t += 0.3 + 0.4 * static_cast<double>(seed >> 8) / (1 << 24);
    beats.push_back(t);
  }
  const std::optional<GridFit> fit = FitConstantGrid(beats);
  ASSERT_TRUE(fit);
  EXPECT_LT(fit->on_grid_share(), 0.4);
}

struct FirstBeatCase {
  double anchor;
  double first_sound;
  double first_beat;
};

TEST(GridFromFit, FirstBeatIsTheLineWhereTheSoundStarts) {
  const FirstBeatCase cases[] = {
      {10.0, 0.0, 0.0},      // the line at the start of the file
      {10.004, 0.0, 0.004},  // just after it
      {9.997, 0.0, -0.003},  // just before it: kept, so that the grid keeps its phase
      {10.0, 1.3, 1.5},      // sound between two lines: the next one
      {10.0, 1.45, 1.5},     // sound a little before a line: that line
      {10.25, 0.7, 0.75},    // the sound starts on a line after silence
  };
  for (const FirstBeatCase& c : cases) {
    GridFit fit;
    fit.period_seconds = 0.5;
    fit.anchor_seconds = c.anchor;
    const BeatGrid grid = GridFromFit(fit, c.first_sound);
    EXPECT_DOUBLE_EQ(grid.bpm, 120.0);
    EXPECT_NEAR(grid.first_beat_seconds, c.first_beat, 1e-9)
        << "anchor " << c.anchor << ", sound from " << c.first_sound;
  }
}

}  // namespace
}  // namespace axo::analysis
