// The render thread and the disk I/O thread.
#include <chrono>

#include "engine/render_system.h"

namespace axo {
namespace {

int SleepMs(int configured) { return configured < 0 ? 20 : configured; }

}  // namespace

void RenderSystem::StartThreads() {
  if (threads_running()) return;
  render_stop_.store(false);
  disk_stop_.store(false);
  threads_running_.store(true);
  render_thread_ = std::thread([this] { RenderThreadBody(); });
  disk_thread_ = std::thread([this] { DiskThreadBody(); });
}

void RenderSystem::StopThreads() {
  if (!threads_running()) return;
  for (auto [stop, thread] : {std::pair{&render_stop_, &render_thread_}, std::pair{&disk_stop_, &disk_thread_}}) {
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

void RenderSystem::SleepStep(int ms, const std::atomic<bool>& stop) {
  std::unique_lock lock(sleep_mutex_);
  sleep_wake_.wait_for(lock, std::chrono::milliseconds(ms), [&stop] { return stop.load(); });
}

void RenderSystem::RenderThreadBody() {
  if (services_.set_thread_priority) services_.set_thread_priority(settings_.render_priority);
  const int sleep_ms = SleepMs(settings_.render_sleep_ms);
  while (!render_stop_.load()) {
    RenderPass();
    SleepStep(sleep_ms, render_stop_);
  }
}

void RenderSystem::DiskThreadBody() {
  if (services_.set_thread_priority) services_.set_thread_priority(settings_.disk_priority);
  const int sleep_ms = SleepMs(settings_.disk_sleep_ms);
  while (!disk_stop_.load()) {
    LoadStep();
    SleepStep(sleep_ms, disk_stop_);
  }
}

}  // namespace axo
