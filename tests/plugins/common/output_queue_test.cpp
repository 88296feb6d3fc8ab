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
