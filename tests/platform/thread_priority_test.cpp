#include "platform/thread_priority.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace axo {
namespace {

TEST(ThreadPriorityTest, LevelsMapToNiceValuesTowardsNormal) {
  struct Case {
    int level;
    int nice;
  };
  const Case cases[] = {{-15, 19}, {-20, 19}, {-14, 10}, {-2, 10},  {-1, 5},  {0, 0},
                        {1, -5},   {2, -10},  {14, -10}, {15, -20}, {31, -20}};
  for (const Case& c : cases) EXPECT_EQ(NiceValueForPriorityLevel(c.level), c.nice) << c.level;
}

TEST(ThreadPriorityTest, ApplyingChangesOnlyTheCallingThread) {
  int main_nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
  int worker_nice = 0;
  std::thread worker([&] {
    ApplyThreadPriorityLevel(-15);  // lowering is always allowed
    worker_nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    ApplyThreadPriorityLevel(15);  // raising may be refused; it must not fail
  });
  worker.join();
  EXPECT_EQ(worker_nice, 19);
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))), main_nice);
}

int PolicyOfThisThread() {
  int policy = -1;
  sched_param param{};
  pthread_getschedparam(pthread_self(), &policy, &param);
  return policy;
}

TEST(ThreadPriorityTest, RealtimeWakeUpsAreGrantedToTheCallingThreadOrNotAtAll) {
  bool granted = false;
  int worker_policy = -1;
  std::thread worker([&] {
    granted = RequestRealtimeWakeUps();
    worker_policy = PolicyOfThisThread();
  });
  worker.join();
  EXPECT_EQ(worker_policy, granted ? SCHED_FIFO : SCHED_OTHER);
  EXPECT_EQ(PolicyOfThisThread(), SCHED_OTHER);
}

}  // namespace
}  // namespace axo
