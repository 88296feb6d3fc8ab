// Counts the rows a library query matched on a thread of its own, so that a window showing the
// first rows of a million need not wait for the count. One count at a time: a new one, or a
// cancel, stops the one running, whose answer is dropped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace axo::library {

class MatchCounter {
 public:
  // Called on the counting thread with the count, -1 when it failed. It must not start or cancel
  // a count.
  using Done = std::function<void(int64_t matched)>;

  explicit MatchCounter(std::string db_path);
  // Stops a count and waits for the thread.
  ~MatchCounter();
  MatchCounter(const MatchCounter&) = delete;
  MatchCounter& operator=(const MatchCounter&) = delete;

  // The rows of the table, or with a `pattern` those whose title, artist or album is like it.
  // Each count opens the file anew: a scan may have put another file in its place.
  void Start(std::string pattern, Done done);
  // Once this returns, the `done` of no earlier Start is called.
  void Cancel();

 private:
  struct Job {
    std::string pattern;
    Done done;
  };
  void ThreadMain();
  int64_t Count(const std::string& pattern) const;

  const std::string db_path_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::optional<Job> job_;          // waiting to start
  uint64_t serial_ = 0;             // of the last Start or Cancel
  std::atomic<bool> stale_{false};  // the count running is no longer wanted
  bool stop_ = false;
  std::thread thread_;  // started by the first count
};

}  // namespace axo::library
