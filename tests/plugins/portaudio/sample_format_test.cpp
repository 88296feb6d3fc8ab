// The conversion of AXO's mix into each device sample format.
#include "plugins/portaudio/sample_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace axo::portaudio {
namespace {

struct Conversion {
  double in;
  int16_t int16;
  int32_t int24;
  int32_t int32;
  float float32;
};

// Full scale, clipping beyond it, rounding to nearest, and values that are not numbers.
const Conversion kConversions[] = {
    {0.0, 0, 0, 0, 0.0f},
    {0.5, 16384, 4194304, 1073741824, 0.5f},
    {-0.5, -16384, -4194304, -1073741824, -0.5f},
    {1.0, 32767, 8388607, 2147483647, 1.0f},
    {-1.0, -32768, -8388608, -2147483647 - 1, -1.0f},
    {1.5, 32767, 8388607, 2147483647, 1.0f},
    {-7.0, -32768, -8388608, -2147483647 - 1, -1.0f},
    {1e300, 32767, 8388607, 2147483647, 1.0f},
    {std::numeric_limits<double>::infinity(), 32767, 8388607, 2147483647, 1.0f},
    {-std::numeric_limits<double>::infinity(), -32768, -8388608, -2147483647 - 1, -1.0f},
    {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0.0f},
    {2.6 / 32768.0, 3, 666, 170394, static_cast<float>(2.6 / 32768.0)},
    {-2.4 / 32768.0, -2, -614, -157286, static_cast<float>(-2.4 / 32768.0)},
};

int32_t Int24At(const uint8_t* p) {
  const int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
  return (v & 0x800000) != 0 ? v - 0x1000000 : v;
}

TEST(SampleFormatTest, ConvertsAndClipsForEachFormat) {
  constexpr size_t n = std::size(kConversions);
  double in[n];
  for (size_t i = 0; i < n; ++i) in[i] = kConversions[i].in;
  int16_t int16[n];
  uint8_t int24[3 * n];
  int32_t int32[n];
  float float32[n];
  ConvertSamples(in, n, SampleFormat::kInt16, int16);
  ConvertSamples(in, n, SampleFormat::kInt24, int24);
  ConvertSamples(in, n, SampleFormat::kInt32, int32);
  ConvertSamples(in, n, SampleFormat::kFloat32, float32);
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(::testing::Message() << "input " << kConversions[i].in);
    EXPECT_EQ(int16[i], kConversions[i].int16);
    EXPECT_EQ(Int24At(&int24[3 * i]), kConversions[i].int24);
    EXPECT_EQ(int32[i], kConversions[i].int32);
    EXPECT_EQ(float32[i], kConversions[i].float32);
  }
}

TEST(SampleFormatTest, BitDepthSettingPicksTheFormatAndItsSize) {
  struct Case {
    int bit_depth;
    SampleFormat format;
    size_t bytes;
  };
  const Case cases[] = {{0, SampleFormat::kInt16, 2}, {1, SampleFormat::kInt24, 3},
                        {2, SampleFormat::kInt32, 4}, {3, SampleFormat::kFloat32, 4},
                        {4, SampleFormat::kInt16, 2}, {-1, SampleFormat::kInt16, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit_depth);
    EXPECT_EQ(SampleFormatForBitDepth(c.bit_depth), c.format);
    EXPECT_EQ(BytesPerSample(c.format), c.bytes);
  }
}

}  // namespace
}  // namespace axo::portaudio
