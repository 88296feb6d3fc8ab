// The media library as the library window drives it: the scanner and the query side on one
// database file, and the order in which a scan closes, replaces and reopens the query side.
// User-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "library/folder_watcher.h"
#include "library/library_query.h"
#include "library/library_scanner.h"

namespace axo::library {

// The list that shows the query side's results.
class LibraryList {
 public:
  virtual ~LibraryList() = default;
  // Shows every row of the query's current result.
  virtual void FillList(LibraryQuery& query) = 0;
  virtual void EmptyList() = 0;
};

struct MediaLibrarySettings {
  LibraryScannerSettings scanner;  // scanner.db_path is the query side's file too
  int64_t query_limit = 300;
  std::string analysis_db_path;  // the analysis store the list's joined columns read; "": none
  bool watch = false;            // update the library when files change under the roots
};

class MediaLibrary {
 public:
  MediaLibrary(MediaLibrarySettings settings, ScanServices services);

  LibraryQuery& query() { return query_; }
  const LibraryScanner& scanner() const { return scanner_; }

  // A scan requested or running.
  bool ScanRunning() const { return scanner_.Running(); }
  // Closes the query side, replaces the file and requests a scan. False (nothing done) while a
  // scan runs. When the scanner cannot open, no scan runs and ScanRunning() is false at once.
  bool StartScan();
  // Opens the file as it is and requests an update, keeping the query side open. False (nothing
  // done) while a scan or an update runs.
  bool StartUpdate();
  // Ends a running scan (rolled back), then reopens the query side and refills `list`.
  void CancelScan(LibraryList& list);
  // After the scan has ended: stops the scanner, reopens the query side and refills `list`.
  void FinishScan(LibraryList& list);
  // Every row, or an empty list when the query gives none.
  void ShowAll(LibraryList& list);

  // With `watch` set: watches the roots and returns those that cannot be watched; else nothing.
  std::vector<std::string> StartWatching();
  // Called every few hundred milliseconds: starts an update once watched files changed (when no
  // scan or update runs) and ends it when it is done. True when such an update changed the
  // library: the list should show its query again.
  bool Poll();

 private:
  void ReopenAndShowAll(LibraryList& list);

  const bool watch_;
  LibraryScanner scanner_;
  LibraryQuery query_;
  std::unique_ptr<FolderWatcher> watcher_;
  bool update_wanted_ = false;
  bool background_update_ = false;  // the update running is Poll's, not the user's
};

}  // namespace axo::library
