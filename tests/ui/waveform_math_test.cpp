#include "ui/waveform_math.h"

#include <gtest/gtest.h>

#include <limits>

namespace axo::ui {
namespace {

TEST(WaveformMath, DragMapsPixelsToTimeAndClamps) {
  struct Case {
    int x, width;
    double length, target;
  };
  const Case cases[] = {
      {0, 200, 100.0, 0.0},
      {100, 200, 100.0, 50.0},
      {200, 200, 100.0, 100.0},
      {-30, 200, 100.0, 0.0},
      {450, 200, 100.0, 100.0},
      {50, 200, 0.0, 0.0},
      {50, 200, -3.0, 0.0},
      {50, 0, 100.0, 0.0},
      {50, 200, std::numeric_limits<double>::quiet_NaN(), 0.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(SeekTargetSeconds(c.x, c.width, c.length), c.target) << c.x;
}

TEST(WaveformMath, MarkerColumnNeedsALength) {
  EXPECT_EQ(TimeToColumn(50.0, 200, 100.0), 100);
  EXPECT_EQ(TimeToColumn(100.0, 200, 100.0), 200);
  EXPECT_EQ(TimeToColumn(33.3, 215, 245.9), static_cast<int>(215 / 245.9 * 33.3));
  EXPECT_FALSE(TimeToColumn(10.0, 200, 0.0).has_value());
  EXPECT_FALSE(TimeToColumn(10.0, 200, -1.0).has_value());
}

TEST(WaveformMath, ScrollingViewKeepsThePlayheadInTheMiddle) {
  // Near the start the left half stays empty.
  ColumnSpan span = ScrollingSpan(0.5, 100, 1000, 200);
  EXPECT_EQ(span.source_x, 0);
  EXPECT_EQ(span.target_x, 50);
  EXPECT_EQ(span.width, 150);
  // In the middle the view is full: columns 400..600 at 0..200.
  span = ScrollingSpan(5.0, 100, 1000, 200);
  EXPECT_EQ(span.source_x, 400);
  EXPECT_EQ(span.target_x, 0);
  EXPECT_EQ(span.width, 200);
  // Near the end the right part stays empty.
  span = ScrollingSpan(9.5, 100, 1000, 200);
  EXPECT_EQ(span.source_x, 850);
  EXPECT_EQ(span.width, 150);
  // Nothing to show.
  EXPECT_EQ(ScrollingSpan(20.0, 100, 1000, 200).width, 0);
  EXPECT_EQ(ScrollingSpan(1.0, 100, 0, 200).width, 0);
  EXPECT_EQ(ScrollingSpan(std::numeric_limits<double>::infinity(), 100, 1000, 200).width, 0);
}

}  // namespace
}  // namespace axo::ui
