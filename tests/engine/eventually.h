// Waits for what another thread brings about, polling each millisecond; false after 20 s, so that
// a condition that never holds fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace axo::test {

inline bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace axo::test
