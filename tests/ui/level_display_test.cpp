#include "ui/level_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace axo::ui {
namespace {

LevelReading Reading(double peak, double rms) { return {{peak, peak}, {rms, rms}}; }

TEST(LevelDisplay, DecibelsAndTheMetersFraction) {
  const struct {
    double amplitude;
    double db;
    double fraction;
  } cases[] = {
      {1.0, 0.0, 1.0},
      {0.5, 20 * std::log10(0.5), (20 * std::log10(0.5) + 60) / 60},
      {0.001, -60.0, 0.0},
      {0.0, -60.0, 0.0},
      {1e-9, -60.0, 0.0},  // below the floor reads as the floor
      {2.0, 20 * std::log10(2.0), 1.0},
      {std::numeric_limits<double>::infinity(), 6.0, 1.0},  // a broken track: full and a clip
      {std::numeric_limits<double>::quiet_NaN(), 6.0, 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(LevelDisplay::Decibels(c.amplitude), c.db, 1e-12) << c.amplitude;
    EXPECT_NEAR(LevelDisplay::Fraction(LevelDisplay::Decibels(c.amplitude)), c.fraction, 1e-12)
        << c.amplitude;
  }
}

TEST(LevelDisplay, ThePeakRisesAtOnceAndFallsTwentyDbASecond) {
  LevelDisplay level;
  level.Update(Reading(1.0, 0.5), 10.0);
  EXPECT_EQ(level.peak_db(0), 0.0);
  EXPECT_NEAR(level.rms_db(1), 20 * std::log10(0.5), 1e-12);
  level.Update(Reading(0.0, 0.0), 10.25);
  EXPECT_NEAR(level.peak_db(0), -5.0, 1e-9);
  EXPECT_EQ(level.rms_db(0), LevelDisplay::kFloorDb);
  level.Update(Reading(0.0, 0.0), 20.0);
  EXPECT_EQ(level.peak_db(0), LevelDisplay::kFloorDb);
}

TEST(LevelDisplay, TheHoldKeepsTheHighestPeakForOneAndAHalfSeconds) {
  LevelDisplay level;
  level.Update(Reading(0.5, 0.1), 0.0);
  const double held = 20 * std::log10(0.5);
  level.Update(Reading(0.1, 0.1), 1.0);
  EXPECT_NEAR(level.hold_db(0), held, 1e-12);
  level.Update(Reading(0.1, 0.1), 1.4);
  EXPECT_NEAR(level.hold_db(1), held, 1e-12);
  level.Update(Reading(0.1, 0.1), 1.6);  // let go: down to where the peak has fallen
  EXPECT_NEAR(level.hold_db(0), level.peak_db(0), 1e-12);
  EXPECT_LT(level.hold_db(0), held);
  level.Update(Reading(0.9, 0.1), 1.7);  // a higher peak takes the hold at once
  EXPECT_NEAR(level.hold_db(0), 20 * std::log10(0.9), 1e-12);
  level.Reset();
  EXPECT_EQ(level.hold_db(0), LevelDisplay::kFloorDb);
  EXPECT_EQ(level.peak_db(1), LevelDisplay::kFloorDb);
}

}  // namespace
}  // namespace axo::ui
