#include "engine/engine_thread.h"

#include <chrono>
#include <utility>

namespace axo {

void EngineThread::Start(std::function<void(int)> set_priority, int priority, int sleep_ms,
                         std::function<void()> step) {
  if (running()) return;
  stop_.store(false);
  running_.store(true);
  thread_ = std::thread([this, set_priority = std::move(set_priority), priority, sleep_ms,
                         step = std::move(step)] { Body(set_priority, priority, sleep_ms, step); });
}

void EngineThread::Stop() {
  if (!running()) return;
  {
    // Set under the sleep mutex so a thread about to sleep cannot miss the wake-up.
    std::lock_guard lock(sleep_mutex_);
    stop_.store(true);
  }
  sleep_wake_.notify_all();
  thread_.join();
  running_.store(false);
  stop_.store(false);  // a step called directly from now on must not look stopped
}

void EngineThread::Body(const std::function<void(int)>& set_priority, int priority, int sleep_ms,
                        const std::function<void()>& step) {
  if (set_priority) set_priority(priority);
  const auto sleep = std::chrono::milliseconds(sleep_ms < 0 ? 20 : sleep_ms);
  while (!stop_.load()) {
    step();
    std::unique_lock lock(sleep_mutex_);
    sleep_wake_.wait_for(lock, sleep, [this] { return stop_.load(); });
  }
}

}  // namespace axo
