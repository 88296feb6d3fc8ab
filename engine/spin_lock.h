// A lock for critical sections of a few instructions (moving a pointer between two lists). The
// mixing thread only ever tries it (see BlockQueue): a holder pre-empted inside would keep it
// spinning for a whole time slice.
#pragma once

#include <atomic>

namespace axo {

class SpinLock {
 public:
  void lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) {
      while (flag_.test(std::memory_order_relaxed)) __builtin_ia32_pause();
    }
  }
  bool try_lock() {
    return !flag_.test(std::memory_order_relaxed) && !flag_.test_and_set(std::memory_order_acquire);
  }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_;
};

}  // namespace axo
