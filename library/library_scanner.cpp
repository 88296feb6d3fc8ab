#include "library/library_scanner.h"

#include <stdio.h>
#include <unistd.h>

#include <chrono>

#include "library/debug_trace.h"
#include "library/library_sql.h"

namespace axo::library {

void RemoveDatabaseFiles(const std::string& db_path) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) unlink((db_path + suffix).c_str());
}

namespace {

// A file at `path` that holds the empty table and no journal. False when it cannot be made.
bool CreateEmptyLibraryFile(const std::string& path) {
  SqliteConnection db;
  if (!db.Open(path)) return false;
  if (db.Execute(kCreateTableSql)) return true;
  DebugTrace("cannot execute sql command (%s)\n", db.error().c_str());
  return false;
}

// The new file gets its table under another name and is renamed into place, so that a process
// killed at any moment leaves the old file, no file, or the new one with its empty table, never a
// file without the table. The old file and its journals go before the rename: an old hot journal
// beside the new file would be played back into it.
void ReplaceWithEmptyLibraryFile(const std::string& db_path) {
  const std::string fresh = db_path + "-new";
  RemoveDatabaseFiles(fresh);  // what a scan killed while making it left
  const bool made = CreateEmptyLibraryFile(fresh);
  RemoveDatabaseFiles(db_path);
  // When no new file could be made or moved, the scanner opens the path as it is: a file made there
  // anew, or the old one that could not be deleted.
  if (!made || rename(fresh.c_str(), db_path.c_str()) != 0) RemoveDatabaseFiles(fresh);
}

}  // namespace

LibraryScanner::LibraryScanner(LibraryScannerSettings settings, ScanServices services)
    : settings_(std::move(settings)), services_(std::move(services)) {}

LibraryScanner::~LibraryScanner() { Stop(); }

bool LibraryScanner::Open(PassKind kind) {
  kind_ = kind;
  last_update_ = {};
  if (kind == PassKind::kScan) ReplaceWithEmptyLibraryFile(settings_.db_path);
  if (!db_.Open(settings_.db_path)) return false;
  if (!db_.Execute(kCreateTableSql)) {
    DebugTrace("cannot execute sql command (%s)\n", db_.error().c_str());
    db_.Close();
    return false;
  }
  cancel_ = false;
  // Cleared before the thread starts: a stop that comes at once must not be lost.
  stop_ = false;
  thread_ = std::thread([this] { ThreadMain(); });
  return true;
}

void LibraryScanner::RequestScan() {
  {
    std::lock_guard lock(wake_lock_);
    state_ = kRequested;
  }
  wake_.notify_all();
}

bool LibraryScanner::Running() const {
  const int state = state_.load();
  return state == kRequested || state == kScanning;
}

void LibraryScanner::RequestCancel() { cancel_ = true; }

void LibraryScanner::Stop() {
  cancel_ = true;
  {
    std::lock_guard lock(wake_lock_);
    stop_ = true;
  }
  wake_.notify_all();
  // The thread takes the scan lock for every pass: waiting here must not hold it.
  if (thread_.joinable()) thread_.join();
  // A request the thread never took is dropped with it.
  int requested = kRequested;
  state_.compare_exchange_strong(requested, kFinished);
  db_.Close();
}

void LibraryScanner::ThreadMain() {
  if (services_.set_thread_priority) services_.set_thread_priority(settings_.pass.priority_level);
  const auto step =
      std::chrono::milliseconds(settings_.sleep_step_ms < 0 ? 20 : settings_.sleep_step_ms);
  for (;;) {
    {
      std::lock_guard scan(scan_lock_);
      while (RunScan()) {
      }
    }
    std::unique_lock lock(wake_lock_);
    wake_.wait_for(lock, step, [this] { return stop_ || state_.load() == kRequested; });
    if (stop_) return;
  }
}

bool LibraryScanner::RunScan() {
  int requested = kRequested;
  if (!state_.compare_exchange_strong(requested, kScanning)) return false;
  if (kind_ == PassKind::kUpdate) {
    last_update_ = RunUpdatePass(db_, settings_.pass, services_, cancel_, status_);
    last_rows_ = last_update_.rows;
  } else {
    last_rows_ = RunScanPass(db_, settings_.pass, services_, cancel_, status_);
  }
  state_ = kFinished;
  return true;
}

}  // namespace axo::library
