#include "library/scan_pass.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <thread>

#include "library/debug_trace.h"
#include "library/file_stamps.h"
#include "library/library_sql.h"
#include "library/media_walk.h"
#include "library/ordered_work.h"
#include "library/row_inserter.h"
#include "library/row_reading.h"
#include "platform/program_folder.h"

namespace axo::library {
namespace {

// Paths waiting or being read per worker: enough to keep every worker busy while the inserter
// waits for a slow file, few enough that memory stays flat on any library.
constexpr size_t kWindowPerWorker = 32;

void Trace(const char* format, const std::string& text) { DebugTrace(format, text.c_str()); }

bool Execute(SqliteConnection& db, const char* sql) {
  if (db.Execute(sql)) return true;
  Trace("cannot execute sql command (%s)\n", db.error());
  return false;
}

// Stamps kept for later at the most: beyond that each row's stamp is stored with it, so that memory
// stays flat on any library.
constexpr size_t kMostWaitingStamps = 4096;

// Where the rows and the stamps of the files read go. The stamps only help the next update, so
// they are stored while the inserter waits for the workers, and once one cannot be stored the
// rows go on without them, unless SQLite has ended the transaction (a full disk): a later insert
// would be committed on its own.
struct Storing {
  RowInserter rows;
  std::optional<StampStore> stamps;
  std::deque<PathStamp> waiting;
};

std::optional<StampStore> StartStamps(SqliteConnection& db, std::string* error) {
  if (Execute(db, kCreateStampsSql)) return std::optional<StampStore>(std::in_place, db);
  if (!db.in_transaction()) *error = RowsNotStored(db.error());
  return std::nullopt;
}

// Stores waiting stamps while `more` says so; false when the pass is to end (`error` says why).
template <typename More>
bool StoreWaitingStamps(SqliteConnection& db, Storing& storing, std::string* error, More more) {
  while (storing.stamps && !storing.waiting.empty() && more()) {
    const PathStamp& stamp = storing.waiting.front();
    if (!storing.stamps->Store(stamp.path, stamp.stamp)) {
      if (!db.in_transaction()) *error = RowsNotStored(storing.stamps->failure());
      storing.stamps.reset();
    }
    storing.waiting.pop_front();
  }
  if (!storing.stamps) storing.waiting.clear();
  return error->empty();
}

// Inserts the rows in the walk's order until the walk ends, a cancel, or a row that cannot be
// stored (`error` then says why).
size_t InsertRows(OrderedWork& work, SqliteConnection& db, Storing& storing,
                  const std::atomic<bool>& cancel, ScanStatus& status, std::string* error) {
  size_t rows = 0;
  std::optional<LibraryRow> row;
  std::optional<PathStamp> stamp;
  const auto waiting_for_workers = [&] {
    return storing.waiting.size() > kMostWaitingStamps || !work.NextIsReady();
  };
  while (!cancel.load() && StoreWaitingStamps(db, storing, error, waiting_for_workers) &&
         work.Next(&row, &stamp)) {
    RowInserter::Result result = RowInserter::Result::kLeftOut;
    if (row) {
      status.SetFileName(std::string(FileNameOfPath(row->text("file_path"))));
      result = storing.rows.Insert(*row);
    }
    if (result == RowInserter::Result::kFailed) {
      // SQLite may have rolled the transaction back itself (a full disk): another insert would
      // then be committed on its own.
      *error = RowsNotStored(storing.rows.failure());
      break;
    }
    if (stamp && storing.stamps) storing.waiting.push_back(std::move(*stamp));
    rows += result == RowInserter::Result::kInserted ? 1 : 0;
    status.FileHandled(result == RowInserter::Result::kInserted);
  }
  if (error->empty() && !cancel.load()) StoreWaitingStamps(db, storing, error, [] { return true; });
  return rows;
}

// Rolls back or commits what InsertRows left, and says how it ended.
ScanOutcome EndPass(SqliteConnection& db, size_t rows, bool cancelled, std::string error,
                    ScanStatus& status) {
  status.SetFileName("");
  if (cancelled || !error.empty()) {
    // A rollback after SQLite's own finds no transaction; that is no failure.
    Execute(db, kRollbackSql);
    status.SetStatus(cancelled ? kStatusAbort : kStatusFailed);
    return ScanOutcome{0, cancelled ? std::string() : std::move(error)};
  }
  status.SetStatus(kStatusSaving);
  if (!Execute(db, kCommitSql)) {
    const std::string reason = RowsNotStored(db.error());
    Execute(db, kRollbackSql);
    status.SetStatus(kStatusFailed);
    return ScanOutcome{0, reason};
  }
  status.SetStatus(kStatusDone);
  return ScanOutcome{rows, ""};
}

}  // namespace

unsigned DefaultScanWorkers() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

ScanOutcome RunScanPass(SqliteConnection& db, const ScanPassSettings& settings,
                        const ScanServices& services, const std::atomic<bool>& cancel,
                        ScanStatus& status) {
  status.Begin();
  Storing storing{RowInserter(db), std::nullopt, {}};
  std::string error;
  if (!Execute(db, kBeginSql)) error = RowsNotStored(db.error());
  // A scan stamps the files it reads, so that the update after it reads only what changed.
  if (error.empty()) storing.stamps = StartStamps(db, &error);
  const bool stamping = storing.stamps.has_value();

  const unsigned workers = std::max(1u, settings.workers);
  OrderedWork work(kWindowPerWorker * workers);
  auto prioritise = [&] {
    if (services.set_thread_priority) services.set_thread_priority(settings.priority_level);
  };
  std::thread walker([&] {
    prioritise();
    WalkControl control;
    control.cancel = &cancel;
    control.folder_entered = [&] { status.FolderWalked(); };
    for (const std::string& root : settings.roots) {
      bool go_on = true;
      const auto push = [&](const std::string& path) {
        status.FileFound();
        return go_on = work.Push(path);
      };
      WalkMediaFiles(root, settings.extensions, push, control);
      if (!go_on || cancel.load()) break;
    }
    // The inserter may be waiting for a file this walk will never find: a cancel wakes it.
    if (cancel.load()) {
      work.Cancel();
    } else {
      work.EndOfInput();
    }
  });
  std::vector<std::thread> readers;
  for (unsigned i = 0; i < workers; ++i) {
    readers.emplace_back([&] {
      prioritise();
      if (services.prepare_reading_thread) services.prepare_reading_thread();
      size_t place = 0;
      std::string path;
      while (!cancel.load() && work.Take(&place, &path)) {
        // Stated before it is read: a file that changes while it is read is read again.
        const std::optional<FileStamp> stamp =
            stamping ? StampOfFile(path) : std::optional<FileStamp>();
        std::optional<LibraryRow> row = ReadLibraryRow(path, services);
        work.Complete(place, std::move(row),
                      stamp ? std::optional<PathStamp>({std::move(path), *stamp}) : std::nullopt);
      }
    });
  }
  const size_t rows = error.empty() ? InsertRows(work, db, storing, cancel, status, &error) : 0;
  work.Cancel();
  walker.join();
  for (std::thread& reader : readers) reader.join();
  return EndPass(db, rows, cancel.load(), std::move(error), status);
}

}  // namespace axo::library
