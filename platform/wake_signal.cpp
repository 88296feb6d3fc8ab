#include "platform/wake_signal.h"

#include <cerrno>
#include <ctime>

namespace axo {

WakeSignal::WakeSignal() { sem_init(&semaphore_, 0, 0); }

WakeSignal::~WakeSignal() { sem_destroy(&semaphore_); }

void WakeSignal::Signal() {
  // The fence orders what the caller published before the flag, against the waiter's fence
  // between clearing the flag and looking: either this sees the flag cleared and posts, or the
  // waiter sees what was published.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (!pending_.exchange(true, std::memory_order_seq_cst)) sem_post(&semaphore_);
}

void WakeSignal::Wait(std::chrono::nanoseconds timeout) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const long long total = deadline.tv_nsec + timeout.count();
  deadline.tv_sec += static_cast<time_t>(total / 1'000'000'000);
  deadline.tv_nsec = static_cast<long>(total % 1'000'000'000);
  while (sem_clockwait(&semaphore_, CLOCK_MONOTONIC, &deadline) != 0 && errno == EINTR) {
  }
  pending_.store(false, std::memory_order_seq_cst);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

}  // namespace axo
