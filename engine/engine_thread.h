// One of the engine's threads (the render thread, the disk I/O thread): a step, then a sleep that
// Stop cuts short, and again, until stopped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace axo {

class EngineThread {
 public:
  EngineThread() = default;
  EngineThread(const EngineThread&) = delete;
  EngineThread& operator=(const EngineThread&) = delete;
  ~EngineThread() { Stop(); }

  // Starts the thread unless it runs. It first calls `set_priority(priority)`, when given, then
  // `step` every `sleep_ms` (20 when negative) until Stop.
  void Start(std::function<void(int)> set_priority, int priority, int sleep_ms,
             std::function<void()> step);
  // Cuts the thread's sleep short and waits for it to end; a step under way sees stopping().
  void Stop();

  bool running() const { return running_.load(std::memory_order_relaxed); }
  // True while Stop waits for the thread: a long step ends early on it. A step called directly,
  // without the thread, never sees it.
  bool stopping() const { return stop_.load(std::memory_order_relaxed); }

 private:
  void Body(const std::function<void(int)>& set_priority, int priority, int sleep_ms,
            const std::function<void()>& step);

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::mutex sleep_mutex_;
  std::condition_variable sleep_wake_;
};

}  // namespace axo
