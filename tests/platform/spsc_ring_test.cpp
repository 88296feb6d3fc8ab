#include "platform/spsc_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace axo {
namespace {

// A ring of pairs (n, -n), so that a pair torn between two writes shows.
using PairRing = SpscRing<int64_t, 2>;

size_t PushFrom(PairRing& ring, int64_t first, size_t count) {
  return ring.Push(count, [first](int64_t* to, size_t i) {
    to[0] = first + static_cast<int64_t>(i);
    to[1] = -to[0];
  });
}

// Every readable pair through Run, in order; checks each against the next number expected.
void DrainChecking(PairRing& ring, int64_t* next) {
  for (;;) {
    size_t count = 0;
    const int64_t* run = ring.Run(&count);
    if (count == 0) return;
    for (size_t i = 0; i < count; ++i, ++*next) {
      ASSERT_EQ(run[2 * i], *next);
      ASSERT_EQ(run[2 * i + 1], -*next);
    }
    ring.Pop(count);
  }
}

TEST(SpscRing, FullTakesNoMoreAndEmptyGivesNothing) {
  PairRing ring(4);
  size_t count = 99;
  ring.Run(&count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(ring.readable(), 0u);
  EXPECT_EQ(PushFrom(ring, 0, 6), 4u);  // what does not fit is not taken
  EXPECT_EQ(PushFrom(ring, 4, 1), 0u);
  EXPECT_EQ(ring.readable(), 4u);
  EXPECT_EQ(ring.size(), 4u);
  ring.Pop(1);
  EXPECT_EQ(PushFrom(ring, 4, 3), 1u);  // one place freed, one taken
  int64_t next = 1;
  DrainChecking(ring, &next);
  EXPECT_EQ(next, 5);
  EXPECT_EQ(ring.size(), 0u);
}

TEST(SpscRing, ItemsAcrossTheWrapComeInOrder) {
  PairRing ring(5);
  ASSERT_EQ(PushFrom(ring, 0, 3), 3u);
  ring.Pop(3);
  ASSERT_EQ(PushFrom(ring, 3, 4), 4u);  // places 3, 4, then 0, 1
  size_t count = 0;
  EXPECT_EQ(ring.Run(&count)[0], 3);
  EXPECT_EQ(count, 2u);  // one piece ends at the wrap
  for (size_t offset = 0; offset < 4; ++offset) EXPECT_EQ(ring.Item(offset)[0], 3 + offset);
  ring.Pop(2);
  EXPECT_EQ(ring.Run(&count)[0], 5);
  EXPECT_EQ(count, 2u);
}

TEST(SpscRing, PopAllDropsWhatWasWritten) {
  PairRing ring(8);
  PushFrom(ring, 0, 5);
  ring.PopAll();
  EXPECT_EQ(ring.readable(), 0u);
  EXPECT_EQ(PushFrom(ring, 5, 8), 8u);  // all the room is back
  int64_t next = 5;
  DrainChecking(ring, &next);
  EXPECT_EQ(next, 13);
}

TEST(SpscRing, NoCapacityStillHoldsOneItem) {
  PairRing ring(0);
  EXPECT_EQ(ring.capacity(), 1u);
  EXPECT_EQ(PushFrom(ring, 7, 2), 1u);
  EXPECT_EQ(ring.Item(0)[1], -7);
}

// What the consumer of the two-thread test saw: items taken, and those that were not the next
// number expected (lost, repeated, reordered or torn).
struct Received {
  int64_t next = 0;
  int64_t wrong = 0;

  void Take(const int64_t* item) {
    if (item[0] != next || item[1] != -next) ++wrong;
    ++next;
  }
};

// A producer and a consumer on threads of their own, with a ring far smaller than what passes
// through it, so both sides meet it full and empty many times over. The producer retries what
// did not fit; the consumer takes by Run and by Item in turn. Every number must come once, in
// order, with both halves of its pair.
TEST(SpscRing, TwoThreadsPassEveryItemOnceInOrder) {
  constexpr int64_t kItems = 2'000'000;
  PairRing ring(61);  // not a power of two: the wrap is not a mask
  std::atomic<bool> done{false};
  std::thread producer([&ring, &done] {
    int64_t next = 0;
    for (size_t chunk = 1; next < kItems; chunk = chunk % 97 + 1) {
      const size_t wanted = std::min<size_t>(chunk, static_cast<size_t>(kItems - next));
      const size_t taken = PushFrom(ring, next, wanted);
      next += static_cast<int64_t>(taken);
      if (taken < wanted) std::this_thread::yield();
    }
    done.store(true, std::memory_order_release);
  });
  Received received;
  for (bool by_run = true;; by_run = !by_run) {
    const bool last = done.load(std::memory_order_acquire);
    size_t count = 0;
    if (by_run) {
      const int64_t* run = ring.Run(&count);
      for (size_t i = 0; i < count; ++i) received.Take(run + 2 * i);
    } else {
      count = ring.readable();
      for (size_t i = 0; i < count; ++i) received.Take(ring.Item(i));
    }
    ring.Pop(count);
    if (count == 0 && last) break;  // read after `done`: nothing more is on its way
    if (count == 0) std::this_thread::yield();
  }
  producer.join();
  EXPECT_EQ(received.next, kItems);
  EXPECT_EQ(received.wrong, 0);
}

}  // namespace
}  // namespace axo
