#include "tools/parallel_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace axo::tool {
namespace {

TEST(ParallelRunnerTest, EmitsInInputOrderAndCountsFailures) {
  constexpr size_t kJobs = 20;
  std::vector<size_t> emitted;
  const size_t failed = RunInOrder(
      kJobs, 4,
      [](size_t i) {
        // Early jobs take longest, so they finish after later ones.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * (kJobs - i)));
        return JobResult{i % 3 != 0, std::to_string(i)};
      },
      [&](size_t i, const JobResult& result) {
        EXPECT_EQ(result.text, std::to_string(i));
        EXPECT_EQ(result.ok, i % 3 != 0);
        emitted.push_back(i);
      });
  EXPECT_EQ(failed, 7u);
  ASSERT_EQ(emitted.size(), kJobs);
  for (size_t i = 0; i < kJobs; ++i) EXPECT_EQ(emitted[i], i);
}

TEST(ParallelRunnerTest, UsesSeveralThreads) {
  // Four jobs that each wait for all four to have started can only finish on four threads.
  std::atomic<int> started{0};
  const size_t failed = RunInOrder(
      4, 4,
      [&](size_t) {
        ++started;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (started < 4 && std::chrono::steady_clock::now() < deadline)
          std::this_thread::yield();
        return JobResult{started == 4, ""};
      },
      [](size_t, const JobResult&) {});
  EXPECT_EQ(failed, 0u);
}

TEST(ParallelRunnerTest, NoJobs) {
  EXPECT_EQ(RunInOrder(
                0, 8, [](size_t) { return JobResult{}; },
                [](size_t, const JobResult&) { ADD_FAILURE(); }),
            0u);
}

}  // namespace
}  // namespace axo::tool
