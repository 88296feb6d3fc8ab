#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/antidote_slot.h"
#include "slot_loading.h"

namespace axo {
namespace {

// The outline's colours, written out: a change of either shows.
constexpr uint32_t kBackground = 0xFF333333;
constexpr uint32_t kLine = 0xFFFFFF80;

EngineSettings AtRate(double rate) {
  EngineSettings settings;
  settings.sample_rate = rate;
  settings.storage_format = 0;
  return settings;
}

constexpr auto Load = test::LoadSlot;

// Left channel: frame i of point p has magnitude level(p); the right channel is loud throughout.
std::vector<double> Points(double rate, const std::vector<float>& levels, int extra_frames = 0) {
  const size_t per_point = static_cast<size_t>(rate / 100);
  std::vector<double> samples;
  for (float level : levels) {
    for (size_t i = 0; i < per_point; ++i) {
      samples.push_back(i % 2 ? -level : level);
      samples.push_back(0.9);
    }
  }
  for (int i = 0; i < extra_frames; ++i) samples.insert(samples.end(), {1.0, 1.0});
  return samples;
}

std::vector<int> ColumnHeights(const ArgbImage& image) {
  std::vector<int> heights;
  for (int x = 0; x < image.width(); ++x) {
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
      const uint32_t pixel = image.Pixel(x, y);
      EXPECT_TRUE(pixel == kLine || pixel == kBackground)
          << std::hex << pixel << " at " << std::dec << x << "," << y;
      lit += pixel == kLine;
    }
    heights.push_back(lit);
  }
  return heights;
}

TEST(Waveform, OnePointPerHundredthOfASecondAtEveryRate) {
  for (double rate : {8000.0, 11025.0, 44100.0, 48000.0, 96000.0}) {
    AntidoteSlot slot(AtRate(rate));
    const size_t frames = static_cast<size_t>(rate * 3);
    Load(slot, std::vector<double>(2 * frames, 0.5), 3.0);  // exactly the reserved length
    EXPECT_EQ(slot.peak_count(), 300) << rate;
    EXPECT_FLOAT_EQ(slot.Peak(0), 0.5f) << rate;
  }
}

TEST(Waveform, PointsAverageTheLeftMagnitudeAndDropAnIncompleteTail) {
  AntidoteSlot slot(AtRate(1000.0));  // 10 frames per point
  Load(slot, Points(1000.0, {0.0f, 1.0f, 0.25f}, 7), 0.037);
  ASSERT_EQ(slot.peak_count(), 3);
  EXPECT_EQ(slot.Peak(0), 0.0f);  // the loud right channel does not count
  EXPECT_EQ(slot.Peak(1), 1.0f);
  EXPECT_EQ(slot.Peak(2), 0.25f);
}

// Noise in blocks of odd sizes, so that points straddle blocks in every way: each point is the
// running single-precision sum of its frames' clamped left magnitudes, frame by frame.
TEST(Waveform, PointsOfNoiseInOddBlocksAreTheFrameByFrameSums) {
  constexpr double kRate = 44100.0;
  std::vector<double> samples(2 * 44100 * 2);
  uint32_t seed = 99;
  for (double& x : samples) {
    seed = seed * 1664525u + 1013904223u;
    x = (static_cast<double>(seed) / 4294967296.0 - 0.5) * 2.5;
  }
  std::vector<float> want;
  float sum = 0.0f;
  for (size_t frame = 0; frame < samples.size() / 2; ++frame) {
    sum += std::min(std::fabs(static_cast<float>(samples[2 * frame])), 1.0f);
    if ((frame + 1) % 441 == 0) {
      want.push_back(sum / 441.0f);
      sum = 0.0f;
    }
  }
  AntidoteSlot slot(AtRate(kRate));
  slot.Reset();
  ASSERT_TRUE(slot.Reserve(2.0));
  // Even counts of doubles (whole frames), odd counts of frames.
  for (size_t at = 0, size = 2; at < samples.size();
       at += size, size = (size * 3 % 1001 + 2) / 2 * 2)
    slot.Append(samples.data() + at, static_cast<int>(std::min(size, samples.size() - at)));
  slot.Finish();
  ASSERT_EQ(slot.peak_count(), static_cast<int64_t>(want.size()));
  for (size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(slot.Peak(static_cast<int64_t>(i)), want[i]) << i;
}

TEST(Waveform, FullImageHasAColumnPerPointOfTheReservedLength) {
  AntidoteSlot slot(AtRate(1000.0));
  Load(slot, Points(1000.0, {1.0f, 0.0f, 0.5f}), 0.03);
  slot.DrawFullWaveform(10);
  slot.UseFullImage([](const ArgbImage& image) {
    ASSERT_EQ(image.width(), 100);  // (floor(0.03) + 1) s x 100
    ASSERT_EQ(image.height(), 10);
    const std::vector<int> heights = ColumnHeights(image);
    EXPECT_EQ(heights[0], 10);  // full scale: the whole height
    EXPECT_EQ(heights[1], 0);   // silence: no line
    EXPECT_EQ(heights[2], 5);
    EXPECT_EQ(image.Pixel(2, 1), kBackground);  // bar of 5 from row (10 - 5) / 2 = 2
    EXPECT_EQ(image.Pixel(2, 2), kLine);
    EXPECT_EQ(image.Pixel(2, 6), kLine);
    EXPECT_EQ(image.Pixel(2, 7), kBackground);
    EXPECT_EQ(heights[50], 0);
  });
}

TEST(Waveform, NothingIsDrawnBeforeTheSlotIsComplete) {
  AntidoteSlot slot(AtRate(1000.0));
  slot.Reset();
  ASSERT_TRUE(slot.Reserve(1.0));
  slot.DrawFullWaveform(10);
  slot.DrawFitWaveform(10, 10);
  slot.UseFullImage([](const ArgbImage& image) { EXPECT_TRUE(image.empty()); });
  slot.UseFitImage([](const ArgbImage& image) { EXPECT_TRUE(image.empty()); });
}

TEST(Waveform, EachFitColumnShowsTheLoudestPointOfItsSpan) {
  struct Case {
    int points;
    int width;
  };
  const Case cases[] = {{300, 100}, {300, 7}, {5, 12}, {1, 3}, {301, 100}};
  for (const Case& c : cases) {
    std::vector<float> levels(c.points);
    for (int i = 0; i < c.points; ++i) levels[i] = static_cast<float>(i % 17) / 16.0f;
    AntidoteSlot slot(AtRate(1000.0));
    Load(slot, Points(1000.0, levels), c.points / 100.0);
    slot.DrawFitWaveform(c.width, 16);
    slot.UseFitImage([&](const ArgbImage& image) {
      ASSERT_EQ(image.width(), c.width);
      const std::vector<int> heights = ColumnHeights(image);
      for (int column = 0; column < c.width; ++column) {
        const int64_t first = static_cast<int64_t>(column) * c.points / c.width;
        const int64_t end =
            std::max(first + 1, static_cast<int64_t>(column + 1) * c.points / c.width);
        const float loudest = *std::max_element(levels.begin() + first, levels.begin() + end);
        EXPECT_EQ(heights[column], static_cast<int>(16 * loudest))
            << c.points << "/" << c.width << " column " << column;
      }
    });
  }
}

// Separate runs of lit columns: the hits a viewer counts.
int Hits(const std::vector<int>& heights) {
  int hits = 0;
  for (size_t x = 0; x < heights.size(); ++x)
    hits += heights[x] > 0 && (x == 0 || heights[x - 1] == 0);
  return hits;
}

TEST(Waveform, TheFitImageOfAClickTrackShowsEveryClickAtAnyWidth) {
  // 120 BPM for 10 s: a click of one point (10 ms) every half second, silence between.
  std::vector<float> levels(1000, 0.0f);
  for (int beat = 0; beat < 20; ++beat) levels[beat * 50 + 7] = 0.8f;
  AntidoteSlot slot(AtRate(1000.0));
  Load(slot, Points(1000.0, levels), 10.0);
  for (int width : {97, 233, 640}) {
    slot.DrawFitWaveform(width, 20);
    slot.UseFitImage([&](const ArgbImage& image) {
      const std::vector<int> heights = ColumnHeights(image);
      EXPECT_EQ(Hits(heights), 20) << "width " << width;
      EXPECT_EQ(*std::max_element(heights.begin(), heights.end()), 16) << "width " << width;
    });
  }
}

TEST(Waveform, ZeroSizesDrawNothing) {
  AntidoteSlot slot(AtRate(1000.0));
  Load(slot, Points(1000.0, {1.0f, 1.0f}), 0.02);
  for (auto [width, height] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-3, 10}}) {
    slot.DrawFitWaveform(width, height);
    slot.UseFitImage([](const ArgbImage& image) { EXPECT_TRUE(image.empty()); });
  }
  slot.DrawFullWaveform(0);
  slot.UseFullImage([](const ArgbImage& image) { EXPECT_TRUE(image.empty()); });
}

TEST(Waveform, AReloadRepaintsEvenAtTheSameWidth) {
  AntidoteSlot slot(AtRate(1000.0));
  Load(slot, Points(1000.0, {1.0f}), 0.01);
  slot.DrawFullWaveform(8);
  Load(slot, Points(1000.0, {0.0f}), 0.01);
  slot.DrawFullWaveform(8);
  slot.UseFullImage([](const ArgbImage& image) { EXPECT_EQ(ColumnHeights(image)[0], 0); });
}

TEST(ArgbImage, BlendsByOpacityAndClipsLines) {
  ArgbImage image;
  ASSERT_TRUE(image.Resize(2, 3));
  image.Fill(0xFF000000);
  image.DrawVerticalLine(1, -5, 2, 0xFFFFFFFF, 0.5);
  image.DrawVerticalLine(7, 0, 3, 0xFFFFFFFF, 1.0);
  EXPECT_EQ(image.Pixel(1, 0), 0xFF808080u);
  EXPECT_EQ(image.Pixel(1, 1), 0xFF808080u);
  EXPECT_EQ(image.Pixel(1, 2), 0xFF000000u);
  EXPECT_EQ(image.Pixel(0, 0), 0xFF000000u);
  EXPECT_FALSE(image.Resize(-1, 4));
}

}  // namespace
}  // namespace axo
