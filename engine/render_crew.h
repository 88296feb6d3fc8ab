// Helper threads for a render pass over several Tracks: each Track is rendered on one thread, the
// pass's own taking its share, so that the pass lasts about as long as its slowest Track. For
// axo-tool's sessions, which render as fast as they can; the player's render thread, which only
// keeps ahead of the device, renders its Tracks in turn.
//
// A pass renders a buffer's worth of audio per Track, a fraction of a millisecond of work, so the
// helpers wait for the next pass spinning for a while before they sleep, and the pass waits for
// them spinning: a sleep and a wake-up would cost as much as the work.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core_budget.h"

namespace axo {

class RenderCrew {
 public:
  // One thread per lease in `cores`.
  explicit RenderCrew(std::vector<CoreLease> cores);
  RenderCrew(const RenderCrew&) = delete;
  RenderCrew& operator=(const RenderCrew&) = delete;
  ~RenderCrew();

  // Calls `job` with each of 0 .. count - 1, once, on the helpers and the calling thread; returns
  // when every call has returned. One thread at a time.
  void Run(int count, const std::function<void(int)>& job);

  int helpers() const { return static_cast<int>(threads_.size()); }

 private:
  void Help();
  // Takes jobs of the current run until none is left.
  void TakeJobs();
  // A run after `seen` began, or the crew stops: spins a while, then sleeps.
  bool AwaitRun(uint64_t seen);

  std::vector<CoreLease> cores_;
  std::vector<std::thread> threads_;
  // Written by Run before it publishes the run.
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};      // the next job to take
  std::atomic<uint64_t> run_{0};  // counts the runs begun
  std::atomic<int> helping_{0};   // helpers not yet done with the current run
  std::atomic<bool> stop_{false};
  std::mutex mutex_;  // only for sleeping helpers
  std::condition_variable start_;
};

}  // namespace axo
