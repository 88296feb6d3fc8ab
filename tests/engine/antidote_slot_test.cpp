#include "engine/antidote_slot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <vector>

#include "engine/antidote.h"
#include "engine/sample_format.h"
#include "slot_loading.h"

namespace axo {
namespace {

EngineSettings SlotSettings(int format, double rate = 44100.0) {
  EngineSettings settings;
  settings.storage_format = format;
  settings.sample_rate = rate;
  return settings;
}

std::vector<double> Ramp(size_t frames) {
  std::vector<double> samples(2 * frames);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = std::sin(0.001 * i) * 0.9 - (i % 2 ? 0.05 : 0.0);
  return samples;
}

constexpr auto Load = test::LoadSlot;

std::vector<uint8_t> Stored(int format, double value) {
  std::vector<uint8_t> bytes(BytesPerSample(format));
  EncodeSamples(format, &value, 1, bytes.data());
  return bytes;
}

double Decoded(int format, std::vector<uint8_t> bytes) {
  double value;
  DecodeSamples(format, bytes.data(), 1, &value);
  return value;
}

TEST(SampleFormat, StoresTheLimitsAndHalvesExactly) {
  struct Case {
    int format;
    double value;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {0, 1.0, {0xFF, 0x7F}},
      {0, -1.0, {0x00, 0x80}},
      {0, 0.5, {0x00, 0x40}},
      {0, -0.5, {0x00, 0xC0}},
      {0, 2.0, {0xFF, 0x7F}},
      {0, -3.0, {0x00, 0x80}},
      {1, 1.0, {0xFF, 0xFF, 0x7F}},
      {1, -1.0, {0x00, 0x00, 0x80}},
      {1, 0.5, {0x00, 0x00, 0x40}},
      {2, 1.0, {0xFF, 0xFF, 0xFF, 0x7F}},
      {2, -1.0, {0x00, 0x00, 0x00, 0x80}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Stored(c.format, c.value), c.bytes) << "format " << c.format << " value " << c.value;
  }
  EXPECT_EQ(Decoded(0, {0x00, 0x80}), -1.0);
  EXPECT_EQ(Decoded(1, {0x00, 0x00, 0x80}), -1.0);
  EXPECT_EQ(Decoded(1, {0xFF, 0xFF, 0xFF}), -1.0 / 8388608.0);
  EXPECT_EQ(Decoded(2, {0x00, 0x00, 0x00, 0x80}), -1.0);
}

TEST(SampleFormat, RoundsHalfUp) {
  // 1.5 / 32768 lies halfway between two steps: floor(v + 0.5) takes the upper one.
  EXPECT_EQ(Stored(0, 1.5 / 32768.0), (std::vector<uint8_t>{0x02, 0x00}));
  EXPECT_EQ(Stored(0, -1.5 / 32768.0), (std::vector<uint8_t>{0xFF, 0xFF}));
}

// The storage table's conversion, written out value by value.
std::vector<uint8_t> TableBytes(int format, double x) {
  if (format == 3) {
    const float value =
        static_cast<float>(std::clamp(x, -3.4028234663852886e38, 3.4028234663852886e38));
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
  }
  const double scale = std::ldexp(1.0, (format == 0 ? 16 : format == 1 ? 24 : 32) - 1);
  const double v = x * scale;
  const int64_t stored = v <= -scale      ? static_cast<int64_t>(-scale)
                         : v >= scale - 1 ? static_cast<int64_t>(scale - 1)
                                          : static_cast<int64_t>(std::floor(v + 0.5));
  std::vector<uint8_t> bytes(BytesPerSample(format));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(stored >> (8 * i));
  return bytes;
}

// Halves and their neighbours, the ends and beyond, and noise; converted in runs of every length
// from every offset, so that both the wide loop and its tail see each value.
TEST(SampleFormat, EncodesRunsExactlyAsTheTableDoesValueByValue) {
  std::vector<double> values;
  uint32_t seed = 7;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    values.push_back((static_cast<double>(seed) / 4294967296.0 - 0.5) * 2.4);
  }
  for (const double scale : {32768.0, 8388608.0, 2147483648.0}) {
    for (const double step :
         {-scale, -scale + 1, -2.0, -1.0, 0.0, 1.0, 5.0, scale - 2, scale - 1}) {
      const double half = (step + 0.5) / scale;
      values.insert(values.end(), {half, std::nextafter(half, 2.0), std::nextafter(half, -2.0)});
    }
  }
  values.insert(values.end(), {0.0, -0.0, 1.0, -1.0, 1e300, -1e300, 4e38, -4e38, 1e-320});
  for (const int format : {0, 1, 2, 3}) {
    const size_t width = BytesPerSample(format);
    std::vector<uint8_t> want;
    for (const double x : values) {
      const std::vector<uint8_t> bytes = TableBytes(format, x);
      want.insert(want.end(), bytes.begin(), bytes.end());
    }
    for (size_t length = 1; length <= 19; ++length) {
      std::vector<uint8_t> got(values.size() * width);
      for (size_t at = 0; at < values.size(); at += length) {
        const size_t n = std::min(length, values.size() - at);
        EncodeSamples(format, values.data() + at, n, got.data() + at * width);
      }
      ASSERT_EQ(got, want) << "format " << format << ", runs of " << length;
    }
  }
}

class SlotFormat : public ::testing::TestWithParam<int> {};

TEST_P(SlotFormat, RoundTripsWithinItsQuantisation) {
  const int format = GetParam();
  const double step[] = {1.0 / 32768, 1.0 / 8388608, 1.0 / 2147483648.0, 1e-7, 0.0};
  AntidoteSlot slot(SlotSettings(format));
  const std::vector<double> samples = Ramp(10000);
  Load(slot, samples, 10000 / 44100.0);
  EXPECT_EQ(slot.filled_bytes(), samples.size() * BytesPerSample(format));
  std::vector<double> out(samples.size());
  int read = 0;
  while (int n = slot.ReadForward(out.data() + read, 4096)) read += n;
  ASSERT_EQ(read, static_cast<int>(samples.size()));
  for (size_t i = 0; i < samples.size(); ++i) {
    ASSERT_NEAR(out[i], samples[i], step[format] / 2 + 1e-12) << "sample " << i;
  }
}

TEST_P(SlotFormat, ReverseReadsAreForwardReadsReversedFrameByFrame) {
  AntidoteSlot slot(SlotSettings(GetParam()));
  const std::vector<double> samples = Ramp(5000);
  Load(slot, samples, 5000 / 44100.0);
  std::vector<double> forward(samples.size());
  int read = 0;
  while (int n = slot.ReadForward(forward.data() + read, 4096)) read += n;
  std::vector<double> reverse;
  std::vector<double> block(4096);
  while (int n = slot.ReadReverse(block.data(), 4096))
    reverse.insert(reverse.end(), block.begin(), block.begin() + n);
  ASSERT_EQ(reverse.size(), forward.size());
  const size_t frames = forward.size() / 2;
  for (size_t k = 0; k < frames; ++k) {
    ASSERT_EQ(reverse[2 * k], forward[2 * (frames - 1 - k)]);
    ASSERT_EQ(reverse[2 * k + 1], forward[2 * (frames - 1 - k) + 1]);
  }
  EXPECT_EQ(slot.read_pos(), 0u);
  EXPECT_EQ(slot.reverse_pos(), 0u);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, SlotFormat, ::testing::Values(0, 1, 2, 3, 4));

TEST(AntidoteSlot, ReverseReadOfThreeFramesSwapsFramesNotChannels) {
  AntidoteSlot slot(SlotSettings(4));
  Load(slot, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, 0.0);
  double out[6];
  ASSERT_EQ(slot.ReadReverse(out, 6), 6);  // Finish left reverse_pos at the end
  EXPECT_EQ(std::vector<double>(out, out + 6), (std::vector<double>{0.5, 0.6, 0.3, 0.4, 0.1, 0.2}));
  EXPECT_EQ(slot.read_pos(), 0u);
  EXPECT_EQ(slot.ReadReverse(out, 6), 0);
}

TEST(AntidoteSlot, ReadsOnlyWholeSamplesLeft) {
  AntidoteSlot slot(SlotSettings(1));
  Load(slot, std::vector<double>(4000, 0.25), 1.0);
  slot.SeekSeconds(0.0);
  std::vector<double> out(4096);
  ASSERT_EQ(slot.ReadForward(out.data(), 2000), 2000);  // 6000 of 12000 bytes left
  EXPECT_EQ(slot.ReadForward(out.data(), 4096), 2000);
  const uint64_t end = slot.read_pos();
  EXPECT_EQ(slot.ReadForward(out.data(), 4096), 0);
  EXPECT_EQ(slot.read_pos(), end);
}

TEST(AntidoteSlot, SeeksByWholeFramesWithinTheData) {
  AntidoteSlot slot(SlotSettings(0));
  Load(slot, std::vector<double>(2 * 44100 * 12, 0.0), 12.0);
  struct Case {
    double seconds;
    uint64_t offset;
  };
  const Case cases[] = {{-1.0, 0},        {0.0, 0},
                        {10.0, 1764000},  {1.0 / 44100 * 1.5, 4},
                        {100.0, 2116800}, {std::numeric_limits<double>::infinity(), 2116800},
                        {std::nan(""), 0}};
  for (const Case& c : cases) {
    slot.SeekSeconds(c.seconds);
    EXPECT_EQ(slot.read_pos(), c.offset) << c.seconds;
    EXPECT_EQ(slot.reverse_pos(), c.offset) << c.seconds;
  }
}

TEST(AntidoteSlot, ReservesTheLengthPlusASecondAndNeverShrinks) {
  AntidoteSlot slot(SlotSettings(0));
  ASSERT_TRUE(slot.Reserve(0.0));
  EXPECT_EQ(slot.capacity_bytes(), 44100 * 4);
  ASSERT_TRUE(slot.Reserve(60.0));
  EXPECT_EQ(slot.capacity_bytes(), 61 * 44100 * 4);  // 10760400
  ASSERT_TRUE(slot.Reserve(5.0));
  EXPECT_EQ(slot.capacity_bytes(), 61 * 44100 * 4);
  EXPECT_EQ(slot.length_seconds(), 5.0);
  slot.Reset();
  EXPECT_EQ(slot.capacity_bytes(), 61 * 44100 * 4);
  EXPECT_EQ(slot.length_seconds(), 0.0);
}

TEST(AntidoteSlot, DistrustsImpossibleLengthsAndGrowsForWhatArrives) {
  const double lengths[] = {-5.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e300};
  for (const double length : lengths) {
    AntidoteSlot slot(SlotSettings(0, 1000.0));
    ASSERT_TRUE(slot.Reserve(length)) << length;
    EXPECT_EQ(slot.capacity_bytes(), 1000 * 4) << length;
    const std::vector<double> samples = Ramp(5000);  // five seconds: more than was reserved
    for (size_t at = 0; at < samples.size(); at += 1000) slot.Append(samples.data() + at, 1000);
    slot.Finish();
    EXPECT_EQ(slot.filled_bytes(), 5000u * 4) << length;
    EXPECT_DOUBLE_EQ(slot.length_seconds(), 5.0) << length;
    EXPECT_EQ(slot.peak_count(), 500) << length;
  }
}

TEST(AntidoteSlot, AudioLongerThanAnnouncedSetsTheLength) {
  AntidoteSlot slot(SlotSettings(4, 1000.0));
  Load(slot, Ramp(3500), 1.2);  // said 1.2 s, delivered 3.5 s
  EXPECT_DOUBLE_EQ(slot.length_seconds(), 3.5);
  Load(slot, Ramp(1500), 1.2);  // within the spare second: the announced length stays
  EXPECT_DOUBLE_EQ(slot.length_seconds(), 1.2);
}

TEST(AntidoteSlot, ZeroSampleRateCannotReserve) {
  AntidoteSlot slot(SlotSettings(0, 0.0));
  EXPECT_FALSE(slot.Reserve(10.0));
  EXPECT_EQ(slot.capacity_bytes(), 0);
}

TEST(AntidoteSlot, NonFiniteSamplesAreStoredAsSilenceOrFullScale) {
  const double inf = std::numeric_limits<double>::infinity();
  for (int format = 0; format <= 4; ++format) {
    AntidoteSlot slot(SlotSettings(format));
    Load(slot, {std::nan(""), inf, -inf, 1e300, 0.25, -std::nan("")}, 1.0);
    std::vector<double> out(6);
    ASSERT_EQ(slot.ReadForward(out.data(), 6), 6);
    EXPECT_EQ(out[0], 0.0) << format;
    EXPECT_NEAR(out[1], 1.0, 1.0 / 32768) << format;
    EXPECT_EQ(out[2], -1.0) << format;
    EXPECT_TRUE(std::isfinite(out[3])) << format;
    EXPECT_EQ(out[4], 0.25) << format;
    EXPECT_EQ(out[5], 0.0) << format;
  }
}

TEST(AntidoteSlot, OddCountsStoreWholeFramesOnly) {
  AntidoteSlot slot(SlotSettings(4));
  slot.Reset();
  ASSERT_TRUE(slot.Reserve(1.0));
  const double samples[] = {0.1, 0.2, 0.3};
  slot.Append(samples, 3);
  slot.Append(samples, 1);
  slot.Append(samples, -4);
  slot.Append(nullptr, 2);
  slot.Finish();
  EXPECT_EQ(slot.filled_bytes(), 16u);
}

TEST(AntidoteSlot, ReloadingReusesTheBuffers) {
  AntidoteSlot slot(SlotSettings(0));
  Load(slot, Ramp(44100 * 3), 3.0);
  const uint64_t memory = slot.MemoryBytes();
  Load(slot, Ramp(44100 * 2), 2.0);
  EXPECT_EQ(slot.MemoryBytes(), memory);
}

TEST(AntidoteSlot, EveryFinishedLoadIsANewGeneration) {
  AntidoteSlot slot(SlotSettings(0));
  EXPECT_EQ(slot.load_generation(), 0u);
  Load(slot, Ramp(4410), 0.1);
  EXPECT_EQ(slot.load_generation(), 1u);
  Load(slot, Ramp(4410), 0.1);  // the same length again: still new contents
  EXPECT_EQ(slot.load_generation(), 2u);
}

// A load that may be played while it runs waits for its end before a read that needs the gain;
// with the loudness an earlier load of the file measured, the gain is there at once.
TEST(AntidoteSlot, AKnownLoudnessGivesTheGainBeforeTheLoadEnds) {
  EngineSettings settings = SlotSettings(4);
  settings.loudness.normalize = true;
  settings.loudness.downward_only = false;
  settings.loudness.reference_lufs = -23.0;
  settings.loudness.mode_flags = LoudnessModeFlags(2);  // up to the integrated loudness
  LoudnessFigures known;
  known.mode_flags = settings.loudness.mode_flags;
  known.integrated = -13.0;
  known.momentary_max = -9.0;
  known.shortterm_max = -11.0;
  struct Case {
    int mode_flags;
    bool at_once;
  };
  for (const Case c : {Case{known.mode_flags, true}, Case{LoudnessModeFlags(5), false}}) {
    AntidoteSlot slot(settings);
    ASSERT_TRUE(slot.Reserve(2.0));
    slot.ReadWhileLoading();
    known.mode_flags = c.mode_flags;
    slot.KnowLoudness(known);
    EXPECT_EQ(slot.loudness().gain_db, c.at_once ? -10.0 : LoudnessFigures::kNone);
    const std::vector<double> samples(4000, 0.5);
    slot.Append(samples.data(), static_cast<int>(samples.size()));
    std::vector<double> out(1000);
    auto read = std::async(std::launch::async, [&] {
      return slot.ReadForward(out.data(), static_cast<int>(out.size()));
    });
    const bool answered = read.wait_for(std::chrono::milliseconds(c.at_once ? 5000 : 200)) ==
                          std::future_status::ready;
    EXPECT_EQ(answered, c.at_once) << "mode flags " << c.mode_flags;
    if (!answered) slot.Reset();  // ends the load, and the wait with it
    read.get();
    if (c.at_once) EXPECT_NEAR(out[0], 0.5 * std::pow(10.0, -10.0 / 20.0), 1e-12);
  }
}

TEST(Antidote, PreAllocatesEverySlot) {
  EngineSettings settings = SlotSettings(0, 1000.0);
  settings.pre_allocate_seconds = 9.5;
  Antidote antidote(settings);
  for (int i = 0; i < Antidote::kSlotCount; ++i)
    EXPECT_EQ(antidote.slot(i)->capacity_bytes(), 10 * 1000 * 4);
  EXPECT_EQ(antidote.slot(-1), nullptr);
  EXPECT_EQ(antidote.slot(12), nullptr);
}

}  // namespace
}  // namespace axo
