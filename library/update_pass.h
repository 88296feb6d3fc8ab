// An update of an existing library: the same walk as a scan, but only files that are new or whose
// stamp changed are read; rows of files that are gone are dropped and every other row stays as it
// is. Afterwards the table holds the rows a whole scan would make (in another order), all in one
// transaction.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "library/scan_pass.h"
#include "library/scan_services.h"
#include "library/scan_status.h"
#include "library/sqlite_connection.h"

namespace axo::library {

struct UpdateCounts {
  size_t files_read = 0;     // new or changed files read through the plug-ins
  size_t files_removed = 0;  // files gone since the last update or scan
  size_t rows = 0;           // in the table afterwards
  bool committed = false;    // false after a cancel or a failure: nothing changed
  // Why the rows could not be stored (a full disk, a read-only file, another scan's lock); ""
  // when nothing failed. The first failure ends the inserts.
  std::string error;
};

// Creates the tables when missing. The status moves as a scan's does; the counts of found and
// handled files are those of the files read.
UpdateCounts RunUpdatePass(SqliteConnection& db, const ScanPassSettings& settings,
                           const ScanServices& services, const std::atomic<bool>& cancel,
                           ScanStatus& status);

}  // namespace axo::library
