#include "plugins/common/output_queue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace axo {
namespace {

std::vector<double> Ramp(size_t count, double start) {
  std::vector<double> values(count);
  std::iota(values.begin(), values.end(), start);
  return values;
}

TEST(OutputQueue, DeliversInOrderAcrossCompactions) {
  OutputQueue queue;
  double next_in = 0, next_out = 0;
  std::vector<double> buffer(4096);
  // Uneven appends and reads force the tail to move to the front many times.
  for (int round = 0; round < 200; ++round) {
    const size_t add = static_cast<size_t>(round * 37 % 5000);
    queue.Append(Ramp(add, next_in).data(), add);
    next_in += static_cast<double>(add);
    const size_t want = static_cast<size_t>(round * 53 % 4096);
    const size_t available = queue.Available();
    const size_t got = queue.Read(buffer.data(), want);
    ASSERT_EQ(got, available < want ? available : want);
    for (size_t i = 0; i < got; ++i) ASSERT_EQ(buffer[i], next_out++);
  }
}

// The unread tail moves to the front only once half of the stored doubles are consumed; a fully
// read queue is emptied by the next append.
TEST(OutputQueue, CompactsOnceHalfIsConsumed) {
  struct Step {
    size_t append;
    size_t read;
    size_t stored_after;
  };
  const Step steps[] = {
      {10, 4, 10},  // offset 4 of 10: below half, nothing moves
      {0, 1, 5},    // offset 5 of 10: half reached, the 5 unread move to the front
      {0, 2, 5},    // offset 2 of 5: below half
      {0, 1, 2},    // offset 3 of 5: past half
      {0, 2, 0},    // all read: the tail moved is empty
      {6, 6, 0},    // a read of exactly what is there
      {4, 0, 4},    // an append to an empty queue
      {0, 9, 0},    // more than available: all of it, then emptied
  };
  OutputQueue queue;
  double next_in = 0, next_out = 0;
  std::vector<double> buffer(16);
  for (const Step& step : steps) {
    queue.Append(Ramp(step.append, next_in).data(), step.append);
    next_in += static_cast<double>(step.append);
    const size_t got = queue.Read(buffer.data(), step.read);
    for (size_t i = 0; i < got; ++i) ASSERT_EQ(buffer[i], next_out++);
    EXPECT_EQ(queue.Stored(), step.stored_after)
        << "after appending " << step.append << " and reading " << step.read;
  }
  // A consumed queue is emptied before the next append, not grown.
  queue.Append(Ramp(8, next_in).data(), 8);
  queue.Read(buffer.data(), 3);
  queue.Read(buffer.data(), 5);
  queue.Append(Ramp(2, next_in + 8).data(), 2);
  EXPECT_EQ(queue.Stored(), 2u);
}

TEST(OutputQueue, AShortQueueGivesAllItHasThenNothing) {
  OutputQueue queue;
  queue.Append(Ramp(1000, 1).data(), 1000);
  std::vector<double> buffer(4096);
  EXPECT_EQ(queue.Read(buffer.data(), 4096), 1000u);
  EXPECT_EQ(buffer[999], 1000.0);
  EXPECT_EQ(queue.Available(), 0u);
  EXPECT_EQ(queue.Read(buffer.data(), 4096), 0u);
}

TEST(OutputQueue, AppendedRoomIsReadBack) {
  OutputQueue queue;
  double* room = queue.Append(4);
  for (int i = 0; i < 4; ++i) room[i] = i;
  double out[4];
  EXPECT_EQ(queue.Read(out, 4), 4u);
  EXPECT_EQ(out[3], 3.0);
}

}  // namespace
}  // namespace axo
