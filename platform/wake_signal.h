// Wakes one waiting thread from any other, a real-time one included: Signal never locks, blocks or
// allocates (an atomic flag and, when the waiter may sleep, one semaphore post). Signals that come
// while the waiter is awake fold into one wake-up, so a flood costs the waiter nothing extra.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <chrono>

namespace axo {

class WakeSignal {
 public:
  WakeSignal();
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  // Any thread, after publishing what the waiter should look at.
  void Signal();
  // The one waiting thread: returns after a Signal or once `timeout` has passed. Whatever was
  // published before a Signal that this wait consumed is visible afterwards; the waiter then
  // looks at everything, since later signals during its work only wake it once more.
  void Wait(std::chrono::nanoseconds timeout);

 private:
  sem_t semaphore_;
  std::atomic<bool> pending_{false};
};

}  // namespace axo
