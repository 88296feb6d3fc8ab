#include "library/match_counter.h"

#include <utility>

#include "library/library_sql.h"
#include "library/sqlite_connection.h"
#include "library/unicode_like.h"
#include "platform/thread_priority.h"

namespace axo::library {
namespace {

constexpr int kLowestPriorityLevel = -2;

}  // namespace

MatchCounter::MatchCounter(std::string db_path) : db_path_(std::move(db_path)) {}

MatchCounter::~MatchCounter() {
  {
    std::lock_guard lock(lock_);
    stop_ = true;
    stale_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void MatchCounter::Start(std::string pattern, Done done) {
  {
    std::lock_guard lock(lock_);
    ++serial_;
    stale_ = true;
    job_ = Job{std::move(pattern), std::move(done)};
    if (!thread_.joinable()) thread_ = std::thread([this] { ThreadMain(); });
  }
  wake_.notify_all();
}

void MatchCounter::Cancel() {
  std::lock_guard lock(lock_);
  ++serial_;
  stale_ = true;
  job_.reset();
}

void MatchCounter::ThreadMain() {
  // The count waits for the window: a busy machine gives the time to drawing the list first.
  ApplyThreadPriorityLevel(kLowestPriorityLevel);
  std::unique_lock lock(lock_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || job_.has_value(); });
    if (stop_) return;
    Job job = std::move(*job_);
    job_.reset();
    const uint64_t serial = serial_;
    stale_ = false;
    lock.unlock();
    const int64_t matched = Count(job.pattern);
    lock.lock();
    // Under the lock: a Start or Cancel that returned has made this answer stale.
    if (serial == serial_) job.done(matched);
  }
}

int64_t MatchCounter::Count(const std::string& pattern) const {
  SqliteConnection db;
  if (!db.Open(db_path_) || !db.ReplaceLike(LikeIgnoringCase)) return -1;
  db.StopWhen(stale_);
  const bool search = !pattern.empty();
  SqliteStatement count = db.Prepare(search ? kCountSearchSql : kCountAllSql);
  for (int index = 1; search && index <= 3; ++index) {
    if (!count.BindText(index, pattern)) return -1;
  }
  return count.StepOnce() == SqliteStatement::Step::kRow ? count.ColumnInt64(0) : -1;
}

}  // namespace axo::library
