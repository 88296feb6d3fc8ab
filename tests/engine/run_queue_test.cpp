// The queue true peak hands its runs over with: the producer never waits, consumers get the
// oldest run first, and closing still hands out what was queued.
#include "engine/run_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace axo {
namespace {

TEST(RunQueue, HandsOutSlotsOldestFirstAndNeverMoreThanItHas) {
  RunQueue queue(2);
  SampleRun* first = queue.Free();
  SampleRun* second = queue.Free();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(queue.Free(), nullptr) << "both slots are out";
  EXPECT_EQ(queue.TryTake(), nullptr) << "nothing queued yet";

  first->doubles = 5;
  first->lead_in_doubles = 2;
  queue.Queue(first);
  queue.Queue(second);
  EXPECT_EQ(queue.Queued(), 2u);
  EXPECT_EQ(queue.TryTake(), first);
  EXPECT_EQ(queue.Free(), nullptr) << "a taken run keeps its slot until Done";
  queue.Done(first);
  SampleRun* again = queue.Free();
  ASSERT_EQ(again, first);
  EXPECT_EQ(again->doubles, 0u);
  EXPECT_EQ(again->lead_in_doubles, 0u);

  queue.Queue(again);
  queue.Close();
  EXPECT_EQ(queue.Take(), second) << "closing keeps what is queued, in order";
  EXPECT_EQ(queue.Take(), again);
  EXPECT_EQ(queue.Take(), nullptr);
}

TEST(RunQueue, CloseEndsEveryConsumerOnceTheQueuedRunIsTaken) {
  RunQueue queue(1);
  std::vector<std::thread> consumers;
  std::vector<SampleRun*> got(3, nullptr);
  for (SampleRun*& run : got) consumers.emplace_back([&queue, &run] { run = queue.Take(); });
  SampleRun* run = queue.Free();
  queue.Queue(run);
  queue.Close();
  for (std::thread& consumer : consumers) consumer.join();
  EXPECT_EQ(std::count(got.begin(), got.end(), run), 1) << "exactly one consumer gets the run";
  EXPECT_EQ(std::count(got.begin(), got.end(), nullptr), 2);
}

}  // namespace
}  // namespace axo
