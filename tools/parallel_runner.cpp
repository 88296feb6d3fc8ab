#include "tools/parallel_runner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace axo::tool {

unsigned CoreCount() { return std::max(1u, std::thread::hardware_concurrency()); }

size_t RunInOrder(size_t count, unsigned threads, const std::function<JobResult(size_t)>& job,
                  const std::function<void(size_t, const JobResult&)>& emit) {
  std::vector<std::optional<JobResult>> results(count);
  std::mutex lock;
  std::condition_variable ready;
  std::atomic<size_t> next{0};

  const auto work = [&] {
    for (size_t i = next++; i < count; i = next++) {
      JobResult result = job(i);
      std::lock_guard guard(lock);
      results[i] = std::move(result);
      ready.notify_one();
    }
  };
  const size_t worker_count = std::clamp<size_t>(threads, 1, std::max<size_t>(count, 1));
  std::vector<std::thread> workers;
  workers.reserve(worker_count);
  for (size_t w = 0; w < worker_count; ++w) workers.emplace_back(work);

  size_t failed = 0;
  for (size_t i = 0; i < count; ++i) {
    std::unique_lock guard(lock);
    ready.wait(guard, [&] { return results[i].has_value(); });
    JobResult result = std::move(*results[i]);
    results[i].reset();
    guard.unlock();
    if (!result.ok) ++failed;
    emit(i, result);
  }
  for (auto& worker : workers) worker.join();
  return failed;
}

}  // namespace axo::tool
