#include "platform/cpu_budget_call.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace axo {
namespace {

using std::chrono::milliseconds;

// Work that waits, however long, uses no budget; work that gives the answer is joined.
TEST(CpuBudgetCallTest, WaitingWorkFinishesWhateverTheClockSays) {
  int answer = 0;
  bool abandoned_ran = false;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(RunWithinCpuBudget(
      [&] {
        std::this_thread::sleep_for(milliseconds(150));
        answer = 42;
      },
      [&] { abandoned_ran = true; }, 0.02));
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(150));
  EXPECT_EQ(answer, 42);
  EXPECT_FALSE(abandoned_ran);
}

// A loop that never ends on its own is given up after its budget, left at the lowest priority,
// and cleans up once it does end.
TEST(CpuBudgetCallTest, SpinningWorkIsGivenUpAndCleansUpWhenItEnds) {
  struct Shared {
    std::atomic<bool> release{false};
    std::atomic<int> nice{0};
    std::promise<void> cleaned_up;
  };
  auto shared = std::make_shared<Shared>();
  std::future<void> cleaned_up = shared->cleaned_up.get_future();
  const int64_t abandoned_before = AbandonedCpuBudgetCalls();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(RunWithinCpuBudget(
      [shared] {
        while (!shared->release.load()) {
        }
        shared->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
      },
      [shared] { shared->cleaned_up.set_value(); }, 0.05));
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2000));
  EXPECT_EQ(AbandonedCpuBudgetCalls(), abandoned_before + 1);
  shared->release = true;
  ASSERT_EQ(cleaned_up.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(shared->nice.load(), 19);
}

}  // namespace
}  // namespace axo
