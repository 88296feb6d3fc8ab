// The scanner: its own thread and its own connection to the database, from Open until Stop. A
// scan is requested from the user-interface thread and runs as one pass on the scanner thread
// (see RunScanPass); the state and the status are read from any thread without waiting for it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "library/scan_pass.h"
#include "library/scan_services.h"
#include "library/scan_status.h"
#include "library/sqlite_connection.h"
#include "library/update_pass.h"

namespace axo::library {

struct LibraryScannerSettings {
  std::string db_path;  // data folder + "axo.db"
  ScanPassSettings pass;
  int sleep_step_ms = 20;  // between polls for a request; negative: 20
};

// A whole scan into a new file, or an update of the file there is.
enum class PassKind { kScan, kUpdate };

class LibraryScanner {
 public:
  LibraryScanner(LibraryScannerSettings settings, ScanServices services);
  ~LibraryScanner();
  LibraryScanner(const LibraryScanner&) = delete;
  LibraryScanner& operator=(const LibraryScanner&) = delete;

  // Replaces the database file (and a journal left beside it) with one holding the empty table and
  // starts the scanner thread; a link to the file stays a link, and the file it names is replaced.
  // False, with the reason in last_error(), when the path names something that is not an SQLite
  // database (it is left as it is), another scan is writing it, or the file cannot be made. An
  // update opens the file as it is (made when missing) and keeps the query side's readers.
  bool Open(PassKind kind = PassKind::kScan);
  PassKind kind() const { return kind_; }
  // Asks the thread for one pass of the kind opened and wakes it.
  void RequestScan();
  // A scan is requested or running. From the request until the pass has ended.
  bool Running() const;
  // Asks a running pass to end; it rolls back. Does not wait.
  void RequestCancel();
  // Cancels a pass, wakes the thread from any sleep step and waits for it to end, then closes the
  // connection. Safe to call at any time, also when not started.
  void Stop();
  bool started() const { return thread_.joinable(); }
  const LibraryScannerSettings& settings() const { return settings_; }

  ScanProgress Progress() const { return status_.Snapshot(); }
  // Rows committed by the last pass that ended.
  size_t last_rows() const { return last_rows_.load(); }
  // What the last update that ended did; read once the pass has ended.
  UpdateCounts last_update() const { return last_update_; }
  // Why the last Open or pass failed; "" when it did not. Read it once Running() is false.
  const std::string& last_error() const { return last_error_; }

 private:
  enum State : int { kIdle = 0, kFinished = 1, kRequested = 2, kScanning = 3 };

  void ThreadMain();
  // One pass when one is requested; false when there was none.
  bool RunScan();

  const LibraryScannerSettings settings_;
  const ScanServices services_;
  SqliteConnection db_;
  PassKind kind_ = PassKind::kScan;
  UpdateCounts last_update_;  // written by the thread before the state says the pass has ended
  std::thread thread_;
  std::mutex scan_lock_;  // held by the thread for a whole pass
  std::mutex wake_lock_;
  std::condition_variable wake_;
  bool stop_ = false;  // under wake_lock_
  std::atomic<int> state_{kIdle};
  std::atomic<bool> cancel_{false};
  std::atomic<size_t> last_rows_{0};
  std::string last_error_;  // written before state_ leaves kScanning
  ScanStatus status_;
};

// Removes `db_path` and the journal files SQLite may have left beside it, so that a journal of
// an older file can never be applied to the new one.
void RemoveDatabaseFiles(const std::string& db_path);

}  // namespace axo::library
