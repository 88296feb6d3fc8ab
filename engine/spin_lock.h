// A lock for critical sections of a few instructions (moving a pointer between two lists), so the
// mixing thread may take it: it never waits longer than another thread's few instructions.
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
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_;
};

}  // namespace axo
