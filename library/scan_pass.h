// One scan of the root folders into an open database: the walk, several workers reading rows
// through the plug-ins, and this thread inserting them in the walk's order inside one
// transaction, so the table is the one a single-threaded scan would give.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "library/scan_services.h"
#include "library/scan_status.h"
#include "library/sqlite_connection.h"

namespace axo::library {

struct ScanPassSettings {
  std::vector<std::string> roots;       // in the order they are scanned; one may come twice
  std::vector<std::string> extensions;  // ".flac", ".mp3": compared ignoring ASCII case
  unsigned workers = 1;                 // threads reading rows
  int priority_level = 0;               // of the walker and the workers
};

struct ScanOutcome {
  size_t rows = 0;    // committed: 0 after a cancel or a failure (both roll back)
  std::string error;  // why the rows could not be stored; "" for a pass that ended well
};

// A file whose row breaks the table's rules is left out; any other failure to store a row, or to
// commit them, ends the pass at once and rolls it back, so the table is never a part of a scan.
// Beside the rows, each file's stamp goes to file_stamps (see file_stamps.h), so that the next
// update reads only what changed since.
ScanOutcome RunScanPass(SqliteConnection& db, const ScanPassSettings& settings,
                        const ScanServices& services, const std::atomic<bool>& cancel,
                        ScanStatus& status);

// One worker per core, at most eight: beyond that the disk, not the parsing, sets the pace.
unsigned DefaultScanWorkers();

}  // namespace axo::library
