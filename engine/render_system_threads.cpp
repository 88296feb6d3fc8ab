// The render thread and the disk I/O thread.
#include <chrono>

#include "engine/render_system.h"

namespace axo {
void RenderSystem::StartThreads() {
  if (threads_running()) return;
  render_stop_.store(false);
  disk_stop_.store(false);
  threads_running_.store(true);
  render_thread_ = std::thread([this] {
    ThreadBody(settings_.render_priority, settings_.render_sleep_ms, render_stop_,
               &RenderSystem::RenderPass);
  });
  disk_thread_ = std::thread([this] {
    ThreadBody(settings_.disk_priority, settings_.disk_sleep_ms, disk_stop_,
               &RenderSystem::LoadStep);
  });
}

void RenderSystem::StopThreads() {
  if (!threads_running()) return;
  for (auto [stop, thread] :
       {std::pair{&render_stop_, &render_thread_}, std::pair{&disk_stop_, &disk_thread_}}) {
    {
      // Set under the sleep mutex so a thread about to sleep cannot miss the wake-up.
      std::lock_guard lock(sleep_mutex_);
      stop->store(true);
    }
    sleep_wake_.notify_all();
    thread->join();
  }
  threads_running_.store(false);
  // Direct load steps (without threads) must not look stopped.
  disk_stop_.store(false);
}

void RenderSystem::ThreadBody(int priority, int sleep_ms, const std::atomic<bool>& stop,
                              void (RenderSystem::*step)()) {
  if (services_.set_thread_priority) services_.set_thread_priority(priority);
  const auto sleep = std::chrono::milliseconds(sleep_ms < 0 ? 20 : sleep_ms);
  while (!stop.load()) {
    (this->*step)();
    std::unique_lock lock(sleep_mutex_);
    sleep_wake_.wait_for(lock, sleep, [&stop] { return stop.load(); });
  }
}

}  // namespace axo
