// The PortAudio stream callback (mix, then conversion to the device format) allocates and frees
// nothing, for every format, both channel counts and device buffers larger than the one planned.
// Driven directly, without a device; every allocation of the calling thread inside it is counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "plugins/portaudio/cue_ring.h"
#include "plugins/portaudio/headphone_session.h"
#include "plugins/portaudio/sample_format.h"
#include "plugins/portaudio/stream_session.h"
#include "tests/support/allocation_counter.h"

namespace axo::portaudio {
namespace {

using test::AllocationCounts;
using test::CountAllocations;
using test::ThreadAllocationCounts;

constexpr double kLevel = 0.5;
constexpr unsigned long kPlannedFrames = 64;

int LevelMix(MixBuffer* buffer, int sample_count, int channels) {
  auto* data = static_cast<double*>(buffer->data);
  for (int i = 0; i < sample_count; ++i) data[i] += kLevel;
  return 1;
}

struct Case {
  SampleFormat format;
  int channels;
  unsigned long frames;  // what the device asks for in one callback
};

// Runs one callback with counting on; the counts are what it allocated and freed.
template <typename Session>
AllocationCounts CountedCallback(Session& session, std::vector<uint8_t>& out,
                                 unsigned long frames) {
  const AllocationCounts before = ThreadAllocationCounts();
  CountAllocations(true);
  Session::Callback(nullptr, out.data(), frames, nullptr, 0, &session);
  CountAllocations(false);
  const AllocationCounts after = ThreadAllocationCounts();
  return AllocationCounts{after.allocations - before.allocations, after.frees - before.frees};
}

TEST(StreamCallbackAllocation, MixingAndConvertingAllocateNothing) {
  const Case cases[] = {
      {SampleFormat::kInt16, 2, kPlannedFrames},
      {SampleFormat::kInt24, 2, kPlannedFrames},
      {SampleFormat::kInt32, 4, kPlannedFrames},
      {SampleFormat::kFloat32, 4, kPlannedFrames},
      {SampleFormat::kInt16, 4, 3 * kPlannedFrames + 5},  // split into planned-size mixes
      {SampleFormat::kFloat32, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(c.format) << ", " << c.channels
                                    << " channels, " << c.frames << " frames");
    const size_t bytes = BytesPerSample(c.format);
    std::vector<uint8_t> level(bytes);
    ConvertSamples(&kLevel, 1, c.format, level.data());
    std::vector<uint8_t> out(c.frames * c.channels * bytes);
    StreamSession session(c.format, c.channels, kPlannedFrames, 44100.0);
    session.EnableMixing(&LevelMix);
    const AllocationCounts counted = CountedCallback(session, out, c.frames);
    EXPECT_EQ(counted.allocations, 0);
    EXPECT_EQ(counted.frees, 0);
    // Every sample carries the mix: the callback really went through mixing and conversion.
    for (size_t at = 0; at < out.size(); at += bytes) {
      ASSERT_EQ(std::memcmp(out.data() + at, level.data(), bytes), 0) << "sample " << at / bytes;
    }
  }
}

TEST(StreamCallbackAllocation, SilenceWithoutMixingAllocatesNothing) {
  StreamSession session(SampleFormat::kInt24, 2, kPlannedFrames, 44100.0);
  std::vector<uint8_t> out(kPlannedFrames * 2 * 3, 0xAB);
  const AllocationCounts counted = CountedCallback(session, out, kPlannedFrames);
  EXPECT_EQ(counted.allocations, 0);
  EXPECT_EQ(counted.frees, 0);
  EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0));
}

// The main callback feeding the headphone ring and the headphone device's callback reading it.
TEST(StreamCallbackAllocation, TheHeadphoneRingsBothSidesAllocateNothing) {
  auto ring = std::make_shared<CueRing>(16 * kPlannedFrames, 4 * kPlannedFrames);
  StreamSession main(SampleFormat::kFloat32, 2, kPlannedFrames, 44100.0, ring);
  HeadphoneSession phones(SampleFormat::kFloat32, kPlannedFrames, 44100.0, ring);
  main.EnableMixing(&LevelMix);
  std::vector<uint8_t> out(2 * kPlannedFrames * sizeof(float));
  for (int block = 0; block < 6; ++block) {
    const AllocationCounts fed = CountedCallback(main, out, kPlannedFrames);
    EXPECT_EQ(fed.allocations + fed.frees, 0);
    const AllocationCounts played = CountedCallback(phones, out, kPlannedFrames);
    EXPECT_EQ(played.allocations + played.frees, 0);
  }
  float last;
  std::memcpy(&last, out.data() + out.size() - sizeof(float), sizeof(float));
  EXPECT_FLOAT_EQ(last, static_cast<float>(kLevel));  // the headphones really played the pair
}

}  // namespace
}  // namespace axo::portaudio
