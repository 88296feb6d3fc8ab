// The mixing thread never waits for a lock another thread holds: MixAudio goes on mixing queued
// blocks while a render pass is stuck holding render_lock (and so do the volume and pitch
// commands a fader sends, and their reads), and the queue's mixer side gives way
// instead of spinning when the queue lock's holder has been pre-empted inside it; nor does a
// real-time waiter keep that holder from finishing. Also the stress run of mix_stress.h, which
// ThreadSanitizer watches here.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include "engine/block_queue.h"
#include "engine/mix_recorder.h"
#include "mix_stress.h"
#include "platform/thread_priority.h"
#include "tests/fixtures/fixture_files.h"

namespace axo {

// Lets a test hold the queue lock the way a pre-empted render thread would.
struct BlockQueueTestAccess {
  static SpinLock& Lock(BlockQueue& queue) { return queue.lock_; }
};

namespace test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Far longer than any call may take, far shorter than the lock is held.
constexpr auto kCallLimit = 100ms;
constexpr auto kHold = 1s;

// A pitch shifter that, while the gate is closed, keeps the render pass (and so render_lock)
// inside BeginInput until it opens; after a while it opens by itself, so a mixer that waits
// fails instead of hanging.
struct Gate {
  std::atomic<bool> closed{false};
  std::atomic<bool> holding{false};
  Clock::time_point opens_by;  // set before the render thread starts
};

class GatedShifter : public StubPitchShifter {
 public:
  explicit GatedShifter(Gate& gate) : gate_(gate) {}
  double* BeginInput(int frames) override {
    while (gate_.closed && Clock::now() < gate_.opens_by) {
      gate_.holding = true;
      std::this_thread::sleep_for(1ms);
    }
    return StubPitchShifter::BeginInput(frames);
  }

 private:
  Gate& gate_;
};

bool Await(const std::atomic<bool>& flag) {
  const auto until = Clock::now() + 20s;
  while (!flag) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(MixLocks, MixAudioAndTheFadersCarryOnWhileARenderPassHoldsRenderLock) {
  Gate gate;
  // 4 s of queue at 8 kHz: room for every call below without the render thread.
  TestEngine engine(RepeatingSettings(8000.0, 4000),
                    [&gate]() -> PitchShifter* { return new GatedShifter(gate); });
  RenderSystem& render = *engine.render;
  LoadTwelvePlayingTracks(engine, 40000);
  render.RenderPass();
  gate.opens_by = Clock::now() + 4 * kHold;
  gate.closed = true;
  render.StartThreads();

  constexpr int kFrames = 256;
  std::vector<double> out(kFrames * 4);
  const auto mix = [&](int channels) {
    MixBuffer buffer{out.data(), 0, static_cast<int32_t>(out.size() * sizeof(double))};
    const auto begin = Clock::now();
    EXPECT_EQ(render.MixAudio(&buffer, kFrames * channels, channels), 12);
    return Clock::now() - begin;
  };
  // Once the queues drop below full the next render pass gets stuck.
  for (int i = 0; i < 20 && !gate.holding; ++i) {
    mix(2);
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(Await(gate.holding));

  // Proof that render_lock is held meanwhile: this thread gets no snapshot until the gate opens.
  std::atomic<int> snapshots{0};
  std::thread commands([&] {
    TrackSnapshot snapshot;
    render.GetTrackSnapshot(1, &snapshot);
    ++snapshots;
  });
  const auto mix_while_held = [&] {
    Clock::duration worst{};
    const auto start = Clock::now();
    int calls = 0;
    while (Clock::now() - start < kHold) {
      const int channels = calls++ % 2 ? 4 : 2;
      worst = std::max(worst, mix(channels));
      const std::vector<double> frame = TwelveTrackFrame(channels);
      for (int i = 0; i < kFrames * channels; ++i) {
        ASSERT_EQ(out[i], frame[i % channels]) << "call " << calls << ", sample " << i;
      }
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(snapshots, 0);
    EXPECT_LT(worst, kCallLimit);
    std::cout << "MixAudio while render_lock was held, " << calls << " calls: worst "
              << std::chrono::duration<double, std::micro>(worst).count() << " us\n";
  };
  mix_while_held();
  // A fader's volume and pitch, and what its soft-takeover reads, do not wait for the pass
  // that still holds it.
  const auto values_begin = Clock::now();
  render.Run({TrackAction::kSetVolume, -6.0, 1});
  render.Run({TrackAction::kPitchUp, 0, 2});
  TrackSnapshot values;
  EXPECT_TRUE(render.GetTrackValues(1, &values));
  EXPECT_LT(Clock::now() - values_begin, kCallLimit);
  EXPECT_EQ(values.volume_db, -6.0);
  EXPECT_TRUE(values.playing);
  EXPECT_EQ(snapshots, 0);
  gate.closed = false;
  commands.join();
  EXPECT_EQ(snapshots, 1);
  render.StopThreads();
}

// The stress run under the sanitizers, and its times.
TEST(MixLocks, TwelveTracksMixWhileEveryThreadRuns) {
  const MixStressFigures figures =
      RunMixStress(3s, [](RenderSystem& render, MixBuffer* buffer, int count, int channels) {
        return render.MixAudio(buffer, count, channels);
      });
  ExpectMixedAndReport(figures, "MixAudio under stress");
}

// The ring between the mixing thread and the encoder thread, watched by ThreadSanitizer.
TEST(MixLocks, TwelveTracksMixIntoARecordingWhileEveryThreadRuns) {
  fixtures::TempDir dir;
  MixRecorder recorder(44100.0);
  std::string error;
  ASSERT_TRUE(recorder.Start(dir.File("mix.flac"), &error)) << error;
  const MixStressFigures figures =
      RunMixStress(2s, [&](RenderSystem& render, MixBuffer* buffer, int count, int channels) {
        render.SetRecordingRing(&recorder.ring());
        return render.MixAudio(buffer, count, channels);
      });
  EXPECT_EQ(recorder.Status().overruns, 0);
  EXPECT_TRUE(recorder.Stop(&error)) << error;
  ExpectMixedAndReport(figures, "MixAudio into a recording under stress");
}

// The mixer side of one queue while another thread sits in its lock for kHold.
class HeldQueueLock : public ::testing::Test {
 protected:
  void SetUp() override {
    const double first[] = {1, 2, 3, 4};
    const double second[] = {5, 6};
    queue_.Push(first, 4, {});
    queue_.Push(second, 2, {});
    block_ = queue_.Pop(&ticket_);
    ASSERT_NE(block_, nullptr);
    block_->Advance(2);  // the mixer has played 1 and 2
  }
  void TearDown() override {
    if (holder_.joinable()) holder_.join();
  }

  void HoldLock() {
    std::atomic<bool> locked{false};
    holder_ = std::thread([this, &locked] {
      SpinLock& lock = BlockQueueTestAccess::Lock(queue_);
      lock.lock();
      locked = true;
      std::this_thread::sleep_for(kHold);
      released_ = true;
      lock.unlock();
    });
    ASSERT_TRUE(Await(locked));
  }

  // Return and a further Pop while the lock is held: neither waits, Pop finds nothing.
  void ReturnAndPopWhileHeld() {
    HoldLock();
    const auto begin = Clock::now();
    queue_.Return(block_, ticket_);
    BlockQueue::Ticket ticket;
    EXPECT_EQ(queue_.Pop(&ticket), nullptr);
    EXPECT_LT(Clock::now() - begin, kCallLimit);
    EXPECT_FALSE(released_);
    holder_.join();
  }

  BlockQueue queue_;
  SampleBlock* block_ = nullptr;
  BlockQueue::Ticket ticket_;
  std::atomic<bool> released_{false};
  std::thread holder_;
};

TEST_F(HeldQueueLock, BlockKeptAsideIsPlayedFirstOnceTheLockIsFree) {
  ReturnAndPopWhileHeld();
  // The block kept aside is still counted: a render pass must not take the queue for drained.
  EXPECT_GE(queue_.queued_bytes(), static_cast<int64_t>(4 * sizeof(double)));
  for (const std::vector<double>& expected :
       {std::vector<double>{3, 4}, std::vector<double>{5, 6}}) {
    BlockQueue::Ticket ticket;
    SampleBlock* block = queue_.Pop(&ticket);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<double>(block->unread_data(), block->unread_data() + block->unread()),
              expected);
    block->Advance(block->unread());
    queue_.Return(block, ticket);
  }
  BlockQueue::Ticket ticket;
  EXPECT_EQ(queue_.Pop(&ticket), nullptr);
  EXPECT_EQ(queue_.queued_bytes(), 0);
}

TEST_F(HeldQueueLock, FlushMeanwhileDiscardsTheBlockKeptAside) {
  ReturnAndPopWhileHeld();
  queue_.Clear();
  EXPECT_EQ(queue_.queued_bytes(), 0);
  BlockQueue::Ticket ticket;
  EXPECT_EQ(queue_.Pop(&ticket), nullptr);
  EXPECT_EQ(queue_.queued_bytes(), 0);
  // The discarded blocks went to the pool: new audio plays, old never does.
  const double fresh[] = {7, 8};
  queue_.Push(fresh, 2, {});
  SampleBlock* block = queue_.Pop(&ticket);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::vector<double>(block->unread_data(), block->unread_data() + block->unread()),
            (std::vector<double>{7, 8}));
  queue_.Return(block, ticket);
}

TEST_F(HeldQueueLock, AnOfflineMixWaitsForTheLockAndMissesNothing) {
  HoldLock();
  queue_.Return(block_, ticket_, BlockQueue::LockWait::kWait);
  EXPECT_TRUE(released_);
  BlockQueue::Ticket ticket;
  SampleBlock* block = queue_.Pop(&ticket, BlockQueue::LockWait::kWait);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::vector<double>(block->unread_data(), block->unread_data() + block->unread()),
            (std::vector<double>{3, 4}));
  queue_.Return(block, ticket, BlockQueue::LockWait::kWait);
}

TEST(BlockQueueTest, APlannedTakeCountsTheQueueAsTheMixWillLeaveIt) {
  BlockQueue queue;
  const double four[] = {1, 2, 3, 4};
  queue.Push(four, 4, {});
  constexpr int64_t kDouble = sizeof(double);
  EXPECT_EQ(queue.bytes_after_take(), 4 * kDouble);
  queue.PlanTake(2 * kDouble);
  EXPECT_EQ(queue.bytes_after_take(), 2 * kDouble);
  // What the render side pushes meanwhile counts at once; what the mixer takes was counted.
  queue.Push(four, 4, {});
  BlockQueue::Ticket ticket;
  SampleBlock* block = queue.Pop(&ticket);
  ASSERT_NE(block, nullptr);
  block->Advance(2);
  queue.Return(block, ticket);
  EXPECT_EQ(queue.bytes_after_take(), 6 * kDouble);
  EXPECT_EQ(queue.queued_bytes(), 6 * kDouble);
  queue.EndPlannedTake();
  EXPECT_EQ(queue.bytes_after_take(), 6 * kDouble);
  // A flush meanwhile leaves nothing for the mix to take.
  queue.PlanTake(2 * kDouble);
  queue.Clear();
  EXPECT_EQ(queue.bytes_after_take(), 0);
}

// Pins the calling thread to `cpu`.
void ShareOneCpu(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

TEST(MixLocks, ARealtimeWaiterLetsTheQueueLocksPreemptedHolderFinish) {
  cpu_set_t allowed;
  pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed);
  int cpu = 0;
  while (!CPU_ISSET(cpu, &allowed)) ++cpu;
  SpinLock lock;
  std::atomic<bool> held{false};
  std::thread holder([&] {
    ShareOneCpu(cpu);
    lock.lock();
    held = true;
    std::this_thread::sleep_for(5ms);  // wakes to find the waiter spinning on its CPU
    lock.unlock();
  });
  bool granted = false;
  Clock::duration waited{};
  std::thread waiter([&] {
    ShareOneCpu(cpu);
    granted = RequestRealtimeWakeUps();
    Await(held);
    const Clock::time_point start = Clock::now();
    lock.lock();
    waited = Clock::now() - start;
    lock.unlock();
  });
  holder.join();
  waiter.join();
  if (!granted) GTEST_SKIP() << "no real-time scheduling for this process";
  EXPECT_LT(waited, kCallLimit);
}

}  // namespace
}  // namespace test
}  // namespace axo
