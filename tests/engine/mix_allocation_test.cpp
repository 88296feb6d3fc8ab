// MixAudio allocates and frees nothing: every allocation the mixing thread makes while inside it
// is counted (allocation_counter.h) through the stress run of mix_stress.h.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/mix_callback.h"
#include "engine/mix_recorder.h"
#include "mix_stress.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/allocation_counter.h"

namespace axo::test {
namespace {

using namespace std::chrono_literals;

AllocationCounts CountedSince(const AllocationCounts& before) {
  const AllocationCounts now = ThreadAllocationCounts();
  return AllocationCounts{now.allocations - before.allocations, now.frees - before.frees};
}

// Without this the zero below could come from a counter that sees nothing.
TEST(MixAllocation, CounterSeesEveryFormOnItsOwnThreadOnly) {
  std::atomic<bool> go{false};
  std::atomic<bool> done{false};
  std::thread other([&] {
    while (!go) std::this_thread::yield();
    std::vector<int> elsewhere(100);
    done = true;
  });
  const AllocationCounts before = ThreadAllocationCounts();
  CountAllocations(true);
  go = true;
  int* volatile number = new int(3);
  delete number;
  double* volatile numbers = new double[8];
  delete[] numbers;
  void* volatile raw = std::malloc(32);
  raw = std::realloc(raw, 64);
  std::free(raw);
  while (!done) std::this_thread::yield();
  CountAllocations(false);
  other.join();
  const AllocationCounts counted = CountedSince(before);
  EXPECT_EQ(counted.allocations, 4);
  EXPECT_EQ(counted.frees, 3);
}

TEST(MixAllocation, TwelvePlayingTracksMixWithoutAllocatingWhileEveryThreadRuns) {
  const AllocationCounts before = ThreadAllocationCounts();
  // Through the plain function the audio output is handed.
  const MixStressFigures figures =
      RunMixStress(3s, [](RenderSystem& render, MixBuffer* buffer, int count, int channels) {
        SetMixAudioTarget(&render);
        CountAllocations(true);
        const int tracks = MixAudioCallback(buffer, count, channels);
        CountAllocations(false);
        SetMixAudioTarget(nullptr);
        return tracks;
      });
  const AllocationCounts counted = CountedSince(before);
  EXPECT_EQ(counted.allocations, 0);
  EXPECT_EQ(counted.frees, 0);
  ExpectMixedAndReport(figures, "MixAudio, counting allocations");
}

// The master chain at work: the limiter on from the start, and the split folding four channels
// into two on every two-channel call.
TEST(MixAllocation, TheLimiterAndTheHeadphoneSplitAllocateNothing) {
  MasterSettings master;
  master.limiter = true;
  master.headphones_split = true;
  const AllocationCounts before = ThreadAllocationCounts();
  const MixStressFigures figures = RunMixStress(
      2s,
      [](RenderSystem& render, MixBuffer* buffer, int count, int channels) {
        CountAllocations(true);
        const int tracks = render.MixAudio(buffer, count, channels);
        CountAllocations(false);
        return tracks;
      },
      master);
  const AllocationCounts counted = CountedSince(before);
  EXPECT_EQ(counted.allocations, 0);
  EXPECT_EQ(counted.frees, 0);
  ExpectMixedAndReport(figures, "MixAudio with the limiter and the split, counting allocations");
}

TEST(MixAllocation, CopyingTheMixIntoARecordingAllocatesNothing) {
  fixtures::TempDir dir;
  MixRecorder recorder(44100.0);
  std::string error;
  ASSERT_TRUE(recorder.Start(dir.File("mix.flac"), &error)) << error;
  const AllocationCounts before = ThreadAllocationCounts();
  const MixStressFigures figures =
      RunMixStress(2s, [&](RenderSystem& render, MixBuffer* buffer, int count, int channels) {
        render.SetRecordingRing(&recorder.ring());
        CountAllocations(true);
        const int tracks = render.MixAudio(buffer, count, channels);
        CountAllocations(false);
        return tracks;
      });
  const AllocationCounts counted = CountedSince(before);
  EXPECT_EQ(counted.allocations, 0);
  EXPECT_EQ(counted.frees, 0);
  EXPECT_GT(recorder.Status().seconds, 1.0);
  EXPECT_TRUE(recorder.Stop(&error)) << error;
  ExpectMixedAndReport(figures, "MixAudio into a recording, counting allocations");
}

}  // namespace
}  // namespace axo::test
