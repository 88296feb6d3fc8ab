#include "engine/render_crew.h"

#include <chrono>
#include <utility>

namespace axo {
namespace {

// About a millisecond of spinning: longer than the gap between two passes of a session, so the
// helpers sleep only when the session has stopped rendering (a load, the end).
constexpr int kSpins = 20000;

inline void Pause() { __builtin_ia32_pause(); }

}  // namespace

RenderCrew::RenderCrew(std::vector<CoreLease> cores) : cores_(std::move(cores)) {
  for (size_t i = 0; i < cores_.size(); ++i) threads_.emplace_back([this] { Help(); });
}

RenderCrew::~RenderCrew() {
  {
    std::lock_guard lock(mutex_);
    stop_.store(true, std::memory_order_release);
  }
  start_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void RenderCrew::TakeJobs() {
  for (int i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) (*job_)(i);
}

void RenderCrew::Run(int count, const std::function<void(int)>& job) {
  job_ = &job;
  count_ = count;
  next_.store(0, std::memory_order_relaxed);
  helping_.store(helpers(), std::memory_order_relaxed);
  run_.fetch_add(1, std::memory_order_release);  // publishes the job to the helpers
  {
    // A helper between its last look at run_ and its sleep holds the lock: none misses the call.
    std::lock_guard lock(mutex_);
  }
  start_.notify_all();
  TakeJobs();
  // Acquires what the helpers' jobs wrote.
  while (helping_.load(std::memory_order_acquire) != 0) Pause();
}

bool RenderCrew::AwaitRun(uint64_t seen) {
  for (int i = 0; i < kSpins; ++i) {
    if (run_.load(std::memory_order_acquire) != seen) return true;
    if (stop_.load(std::memory_order_acquire)) return false;
    Pause();
  }
  std::unique_lock lock(mutex_);
  start_.wait(lock, [&] {
    return run_.load(std::memory_order_acquire) != seen || stop_.load(std::memory_order_acquire);
  });
  return !stop_.load(std::memory_order_acquire);
}

void RenderCrew::Help() {
  uint64_t seen = 0;
  while (AwaitRun(seen)) {
    seen = run_.load(std::memory_order_acquire);
    TakeJobs();
    helping_.fetch_sub(1, std::memory_order_release);
  }
}

}  // namespace axo
