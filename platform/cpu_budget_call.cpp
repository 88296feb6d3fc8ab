#include "platform/cpu_budget_call.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace axo {
namespace {

// How often the waiting side looks at the worker's CPU time.
constexpr auto kLookEvery = std::chrono::milliseconds(10);
constexpr int kLowestNice = 19;

std::atomic<int64_t> abandoned_calls{0};

// A thread that runs one call at a time for the thread that owns it, kept for its next call: a
// library scan opens thousands of files, and starting a thread for each would cost more than the
// handing over.
class Worker {
 public:
  static std::shared_ptr<Worker> Start() {
    auto worker = std::make_shared<Worker>();
    // The thread holds the worker too: given up, it lives on until its call has ended.
    worker->thread_ = std::thread([worker] { worker->Loop(); });
    return worker;
  }

  // The owner's side. False when the call was given up; the worker is then no longer the owner's.
  bool Run(std::function<void()> work, std::function<void()> after_abandoned, double cpu_seconds) {
    std::unique_lock lock(mutex_);
    const double start = CpuSeconds();
    work_ = std::move(work);
    after_abandoned_ = std::move(after_abandoned);
    busy_ = true;
    wake_.notify_one();
    while (!finished_.wait_for(lock, kLookEvery, [&] { return !busy_; })) {
      // With the lock held, a call that has not said it finished is still running.
      if (CpuSeconds() - start <= cpu_seconds) continue;
      abandoned_ = true;
      // The call may use the rest of its loop, but only what the system has to spare.
      setpriority(PRIO_PROCESS, static_cast<id_t>(thread_id_), kLowestNice);
      lock.unlock();
      thread_.detach();
      abandoned_calls.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    return true;
  }

  // The owner's side, when it ends: the idle worker ends too.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    thread_id_ = static_cast<pid_t>(syscall(SYS_gettid));
    for (;;) {
      wake_.wait(lock, [&] { return busy_ || stop_; });
      if (stop_) return;
      std::function<void()> work = std::move(work_);
      lock.unlock();
      work();
      lock.lock();
      busy_ = false;
      if (abandoned_) break;
      finished_.notify_one();
    }
    std::function<void()> after_abandoned = std::move(after_abandoned_);
    lock.unlock();
    after_abandoned();
  }

  // The worker thread's CPU time so far, in seconds.
  double CpuSeconds() {
    clockid_t clock;
    timespec used{};
    if (pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 ||
        clock_gettime(clock, &used) != 0) {
      return 0.0;
    }
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;      // the worker: a call or the stop
  std::condition_variable finished_;  // the owner: the call ended
  std::function<void()> work_;
  std::function<void()> after_abandoned_;
  pid_t thread_id_ = 0;
  bool busy_ = false;
  bool abandoned_ = false;
  bool stop_ = false;
};

// The calling thread's worker, ended with the thread.
struct OwnWorker {
  std::shared_ptr<Worker> worker;
  ~OwnWorker() {
    if (worker) worker->Stop();
  }
};

}  // namespace

bool RunWithinCpuBudget(std::function<void()> work, std::function<void()> after_abandoned,
                        double cpu_seconds) {
  thread_local OwnWorker own;
  if (!own.worker) {
    try {
      own.worker = Worker::Start();
    } catch (const std::system_error&) {
      return false;
    }
  }
  if (own.worker->Run(std::move(work), std::move(after_abandoned), cpu_seconds)) return true;
  own.worker.reset();
  return false;
}

int64_t AbandonedCpuBudgetCalls() { return abandoned_calls.load(std::memory_order_relaxed); }

}  // namespace axo
