#include "library/library_scanner.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "library/debug_trace.h"
#include "library/library_sql.h"
#include "platform/text_file.h"

namespace axo::library {

void RemoveDatabaseFiles(const std::string& db_path) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) unlink((db_path + suffix).c_str());
}

namespace {

// The first 16 bytes of every SQLite 3 database file.
constexpr char kSqliteHeader[16] = "SQLite format 3";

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

// "" when the scan may replace what `path` names: nothing yet, an empty file, or an SQLite
// database no other connection is writing. Anything else is the user's and stays.
std::string WhyNotReplaceable(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (info.st_size == 0) return "";
  char header[16] = {};
  const int fd = OpenRegularFileForReading(path);
  const bool read = fd >= 0 && ::read(fd, header, sizeof header) == sizeof header;
  if (fd >= 0) close(fd);
  if (!read || std::memcmp(header, kSqliteHeader, sizeof header) != 0)
    return "not an SQLite database; it is left as it is";
  // Another scan (another AXO, axo-tool) holds its write lock until its pass ends. A damaged
  // database is replaced like any other: a scan is how it is mended.
  SqliteConnection db;
  if (db.Open(path) && !db.Execute("BEGIN IMMEDIATE;") && db.busy())
    return "in use by another scan";
  return "";
}

}  // namespace

LibraryScanner::LibraryScanner(LibraryScannerSettings settings, ScanServices services)
    : settings_(std::move(settings)), services_(std::move(services)) {}

LibraryScanner::~LibraryScanner() { Stop(); }

bool LibraryScanner::Open(PassKind kind) {
  kind_ = kind;
  last_update_ = {};
  last_error_.clear();
  // A link to the library stays a link: the file it names is the one replaced or updated.
  const std::string path = LinkTarget(settings_.db_path);
  if (kind == PassKind::kScan) {
    last_error_ = WhyNotReplaceable(path);
    if (!last_error_.empty()) return false;
    ReplaceWithEmptyLibraryFile(path);
  }
  if (!db_.Open(path)) {
    last_error_ = "cannot open the library database: " + db_.error();
    return false;
  }
  if (!db_.Execute(kCreateTableSql)) {
    DebugTrace("cannot execute sql command (%s)\n", db_.error().c_str());
    last_error_ = "cannot create the library table: " + db_.error();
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
    last_error_ = last_update_.error;
  } else {
    ScanOutcome outcome = RunScanPass(db_, settings_.pass, services_, cancel_, status_);
    last_rows_ = outcome.rows;
    last_error_ = std::move(outcome.error);
  }
  state_ = kFinished;
  return true;
}

}  // namespace axo::library
