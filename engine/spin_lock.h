// A lock for critical sections of a few instructions (moving a pointer between two lists). The
// mixing thread only ever tries it (see BlockQueue): a holder pre-empted inside would keep it
// spinning for a whole time slice.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace axo {

class SpinLock {
 public:
  // Not for the player's mixing thread, which may not sleep (an offline mix may).
  void lock() {
    int spins = 0;
    while (flag_.test_and_set(std::memory_order_acquire)) {
      while (flag_.test(std::memory_order_relaxed)) {
        // A holder that a thread of a higher scheduling class pre-empted on this CPU (the MIDI
        // thread's real-time one) gets it back only while the waiter sleeps.
        if (++spins < kSpinsBeforeSleep) {
          __builtin_ia32_pause();
        } else {
          std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
      }
    }
  }
  bool try_lock() {
    return !flag_.test(std::memory_order_relaxed) && !flag_.test_and_set(std::memory_order_acquire);
  }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  static constexpr int kSpinsBeforeSleep = 4096;  // some tens of microseconds
  std::atomic_flag flag_;
};

}  // namespace axo
