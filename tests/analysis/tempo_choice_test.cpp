// The choices made on top of the tracker, on the strengths measured on music-like files of each
// kind (tests/fixtures/music_fixtures.py) and on files without a steady beat.
#include "analysis/tempo_choice.h"

#include <gtest/gtest.h>

namespace axo::analysis {
namespace {

struct StrengthCase {
  const char* name;
  double tracked_bpm;
  BeatStrengths strengths;
  double bpm;         // expected
  bool half_shifted;  // the grid moves by half of its (new) period
};

constexpr StrengthCase kCases[] = {
    {"FourOnTheFloor", 119.0, {{4.36, 0.52, 3.80, 0.38}, {14.75, 0.42, 6.06, 0.61}}, 119.0, false},
    {"FourOnTheFloorOnTheOffBeats",
     124.0,
     {{3.88, 0.37, 3.95, 0.48}, {6.73, 0.69, 12.56, 0.55}},
     124.0,
     true},
    {"Breakbeat", 130.0, {{3.51, 1.11, 1.58, 1.53}, {4.57, 1.21, 5.14, 3.22}}, 130.0, false},
    {"DrumAndBassAtHalfTempo",
     86.0,
     {{4.71, 2.21, 1.87, 1.56}, {3.81, 5.18, 7.87, 4.53}},
     172.0,
     false},
    {"DrumAndBassOnItsSnares",
     84.5,
     {{4.63, 0.73, 1.89, 0.53}, {4.04, 1.29, 5.33, 2.11}},
     169.0,
     false},
    {"SwungHipHop", 96.0, {{4.84, 0.68, 0.39, 1.35}, {5.62, 1.23, 0.88, 3.91}}, 96.0, false},
    {"SlowHipHop", 82.7, {{6.68, 0.48, 0.56, 1.68}, {9.80, 0.73, 0.90, 6.27}}, 82.7, false},
    {"HalfTimeTrackedAtHalf",
     73.0,
     {{4.85, 1.10, 1.76, 2.12}, {9.35, 0.96, 1.06, 6.26}},
     146.0,
     false},
    {"HalfTimeTrackedRight",
     140.7,
     {{3.58, 0.79, 1.73, 1.06}, {5.17, 1.26, 3.03, 3.42}},
     140.7,
     false},
};

class ChooseTempoAndPhaseTest : public ::testing::TestWithParam<StrengthCase> {};

TEST_P(ChooseTempoAndPhaseTest, TakesTheFeltTempoOnTheBeats) {
  const StrengthCase& c = GetParam();
  GridFit fit;
  fit.period_seconds = 60.0 / c.tracked_bpm;
  fit.anchor_seconds = 1.0;
  const GridFit chosen = ChooseTempoAndPhase(fit, c.strengths);
  EXPECT_NEAR(60.0 / chosen.period_seconds, c.bpm, 1e-9);
  const double shift = chosen.anchor_seconds - fit.anchor_seconds;
  EXPECT_NEAR(shift, c.half_shifted ? chosen.period_seconds / 2 : 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChooseTempoAndPhaseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HasSteadyBeat, NeedsBeatsOnOneGridThatStandOut) {
  struct Case {
    const char* name;
    int beats, on_grid;
    double strength_at_beats;
    bool steady;
  };
  const Case cases[] = {
      {"Drums", 130, 128, 3.5, true},
      {"DrumsWithAnIntroOffTheGrid", 130, 90, 3.3, true},
      {"AmbientPads", 120, 55, 1.2, false},
      {"Speech", 130, 45, 2.3, false},
      {"RegularButFaint", 120, 118, 1.3, false},
  };
  for (const Case& c : cases) {
    GridFit fit;
    fit.beats = c.beats;
    fit.on_grid = c.on_grid;
    BeatStrengths strengths;
    strengths.full[0] = c.strength_at_beats;
    EXPECT_EQ(HasSteadyBeat(fit, strengths), c.steady) << c.name;
  }
}

}  // namespace
}  // namespace axo::analysis
