#include "platform/thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace axo {

int NiceValueForPriorityLevel(int level) {
  if (level <= -15) return 19;
  if (level <= -2) return 10;
  if (level == -1) return 5;
  if (level == 0) return 0;
  if (level == 1) return -5;
  if (level < 15) return -10;
  return -20;
}

void ApplyThreadPriorityLevel(int level) {
  // With PRIO_PROCESS, Linux applies the nice value to the single thread whose id is given.
  auto thread_id = static_cast<id_t>(syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, thread_id, NiceValueForPriorityLevel(level));
}

bool RequestRealtimeWakeUps() {
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO);
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

}  // namespace axo
